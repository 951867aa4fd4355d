/*
 * Checks how deliverRows hands a bitmap to a host callback, one row per call. A TestBitmap gives
 * each kernel row its own first byte, and recordRow, which gets the Recorder through the user
 * pointer, notes every call and can answer 0 at a chosen index. The tests then compare the notes
 * with the expected order, flags and pointers, and cover an early stop and a failed allocation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "filter/deliver_rows.h"
#include "kernels/result_codes.h"
#include "host/nvimage/nvimage_host.h"

namespace {

struct Call {
    int32_t flags;
    int32_t row;
    int32_t count;
    uint8_t firstByte;
    void* context;
    BitmapRecord* hostBitmap;
    void* user;
};

struct Recorder {
    std::vector<Call> calls;
    int32_t stopAfter = -1;  // the call index that returns 0
};

// The call is stored before its index is compared, so the stopping call is recorded too. The index
// starts at 0, so a stopAfter of -1 never matches.
int32_t NV_CALL recordRow(void* context, BitmapRecord* hostBitmap, const uint8_t* pixels, int32_t flags, int32_t row,
                          int32_t count, void* user) {
    auto* recorder = static_cast<Recorder*>(user);
    recorder->calls.push_back({flags, row, count, pixels[0], context, hostBitmap, user});
    return static_cast<int32_t>(recorder->calls.size()) - 1 == recorder->stopAfter ? 0 : 1;
}

// A bitmap whose kernel row k starts with the byte 10 + k.
struct TestBitmap {
    explicit TestBitmap(int32_t height) {
        krnBitmapInit(&record, sizeof record, 5, height, 24);
        krnBitmapAllocate(&record, 1);
        for (int32_t k = 0; k < height; ++k) record.pixels[k * record.bytesPerLine] = static_cast<uint8_t>(10 + k);
    }
    ~TestBitmap() { krnBitmapFree(&record); }
    BitmapRecord record{};
};

TEST(DeliverRows, DeliversTheTopRowFirstWithFlagsAndArguments) {
    struct Case {
        int32_t height;
        std::vector<int32_t> flags;
    };
    // The flags share 3; the first row adds 4 and the last adds 8, so a single row gets 3 + 4 + 8
    // = 15.
    for (const Case& c : {Case{3, {7, 3, 11}}, Case{1, {15}}, Case{2, {7, 11}}}) {
        SCOPED_TRACE(c.height);
        TestBitmap bitmap(c.height);
        BitmapRecord host{};
        Recorder recorder;
        int context = 0;
        ASSERT_EQ(deliverRows(&context, &host, &bitmap.record, recordRow, &recorder), resultOk);
        ASSERT_EQ(recorder.calls.size(), c.flags.size());
        for (size_t i = 0; i < c.flags.size(); ++i) {
            const Call& call = recorder.calls[i];
            EXPECT_EQ(call.flags, c.flags[i]);
            EXPECT_EQ(call.row, static_cast<int32_t>(i));
            EXPECT_EQ(call.count, 1);
            // With height 3 the calls must bring 12, 11 and 10, the kernel rows in reverse.
            EXPECT_EQ(call.firstByte, 10 + c.height - 1 - static_cast<int32_t>(i));
            EXPECT_EQ(call.context, &context);
            EXPECT_EQ(call.hostBitmap, &host);
            EXPECT_EQ(call.user, &recorder);
        }
        EXPECT_EQ(bitmap.record.accessCount, 0);
    }
}

TEST(DeliverRows, StopsAtTheFirstResultOtherThanOne) {
    TestBitmap bitmap(3);
    BitmapRecord host{};
    Recorder recorder;
    recorder.stopAfter = 1;
    EXPECT_EQ(deliverRows(nullptr, &host, &bitmap.record, recordRow, &recorder), 0);
    EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST(DeliverRows, FailsWithoutMemoryForTheRowBuffer) {
    TestBitmap bitmap(2);
    BitmapRecord host{};
    Recorder recorder;
    const int32_t live = krnTestLiveBlocks();
    // Armed only after the bitmap has its pixels, so that the allocation to fail is the one
    // deliverRows makes.
    krnTestFailAllocation(1);
    EXPECT_EQ(deliverRows(nullptr, &host, &bitmap.record, recordRow, &recorder), resultOutOfMemory);
    krnTestFailAllocation(0);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(krnTestLiveBlocks(), live);
}

}  // namespace
