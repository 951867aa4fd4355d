// Fields of the kernels' packed records, read by value.
#pragma once

namespace test_support {

// The value of a field of a packed record. The kernel records are packed, so
// a field may sit misaligned; the gtest macros bind references to their
// arguments, and a reference to a misaligned field is undefined behaviour
// (UBSan stops on it). Write EXPECT_EQ(packed(record.field), expected).
template <typename T>
constexpr T packed(T field) {
    return field;
}

}  // namespace test_support
