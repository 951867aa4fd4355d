// readInteger and readNumber: what they take, what they hand back, the
// trailing-zero restoration and the reserved values.
#include <climits>
#include <cmath>
#include <string>

#include "host/nvimage/nvimage_host.h"
#include "reader/input.h"
#include "reader/scanning.h"
#include "reader_support.h"

namespace reader_test {
namespace {

class NumbersTest : public ReaderTest {};

// Each content follows the letter of its word, as in a statement.
struct IntegerRow {
    const char* content;
    int32_t maxDigits;
    int32_t value;
    char next;  // what the next readChar gives
};

TEST_F(NumbersTest, ReadInteger) {
    const IntegerRow rows[] = {
        {"0 4*X", 4, 4, '*'},
        {"-5*XX", 4, -9, '-'},
        {"123*X", 2, 12, '3'},
        {"1 0*X", 10, 10, '*'},
        {"*XXXX", 4, -9, '*'},
        {"12345X", 4, 1234, '5'},
        {"9999999999*", 10, INT32_MAX, '*'},
        {"007*X", 4, 7, '*'},
        {"12", 4, 1, '2'},   // the last character of the file is never taken
        {"7", 4, -9, '7'},
    };
    for (const IntegerRow& row : rows) {
        SCOPED_TRACE(row.content);
        Input in(std::string("D") + row.content);
        in.skip(1);
        EXPECT_EQ(readInteger(&in.state, row.maxDigits), row.value);
        EXPECT_EQ(in.next(), row.next);
    }
}

struct NumberRow {
    const char* content;
    int32_t pad;        // padTrailingZeros
    int32_t axis;
    int32_t integerDigits, decimalDigits;
    double value;
    char next;
};

TEST_F(NumbersTest, ReadNumber) {
    const NumberRow rows[] = {
        {"-15*", 1, axisX, 2, 4, -150000.0, '*'},
        {"-15*", 0, axisX, 2, 4, -15.0, '*'},
        {"-15*", 1, axisOther, 2, 4, -15.0, '*'},
        {"15*X", 1, axisY, 3, 3, 150000.0, '*'},
        {"123456789*", 1, axisX, 2, 4, 123456789.0, '*'},
        {"1*XX", 1, axisX, 9, 9, 1e17, '*'},
        {"*XXX", 1, axisX, 2, 4, 0.0, '*'},  // restoration turns an empty X into 0
        {"*XXX", 0, axisX, 2, 4, numberUnreadable, '*'},
        {"*XXX", 1, axisX, 0, 0, numberUnreadable, '*'},
        // The values the failures once had read as themselves.
        {"-9*X", 0, axisOther, 3, 3, -9.0, '*'},
        {"-1*X", 0, axisOther, 3, 3, -1.0, '*'},
        {"-9.0*", 0, axisOther, 3, 3, -9.0, '*'},
        {"-1.0*", 0, axisOther, 3, 3, -1.0, '*'},
        {"1.5.3*", 0, axisOther, 3, 3, 1.5, '*'},
        {"+2 5*X", 0, axisOther, 3, 3, 25.0, '*'},
        {"0.25B", 0, axisOther, 3, 3, 0.25, 'B'},
        {"12345678901234567890123*", 0, axisOther, 3, 3, 12345678901234567890.0, '1'},
        {"12", 0, axisOther, 3, 3, 1.0, '2'},
        {"999999999999999*", 0, axisOther, 3, 3, 999999999999999.0, '*'},
        {"-9007199254740993*", 0, axisOther, 3, 3, -9007199254740992.0, '*'},
        {"00000000000000000007*", 0, axisOther, 3, 3, 7.0, '*'},
        // Signs and points as the C library reads them: the longest number at
        // the start, 0 when there is none.
        {"+-5*", 0, axisOther, 3, 3, 0.0, '*'},
        {"--3*", 0, axisOther, 3, 3, 0.0, '*'},
        {"-*XX", 0, axisOther, 3, 3, 0.0, '*'},
        {"-.5*", 0, axisOther, 3, 3, -0.5, '*'},
        {".5.*", 0, axisOther, 3, 3, 0.5, '*'},
        {"+.25-1*", 0, axisOther, 3, 3, 0.25, '*'},
        {"0.1000000000000000055511*", 0, axisOther, 3, 3, 0.1, '5'},
    };
    for (const NumberRow& row : rows) {
        SCOPED_TRACE(row.content);
        Input in(std::string("X") + row.content);
        in.skip(1);
        ParseModes* g = &in.state.modes;
        g->padTrailingZeros = row.pad;
        g->xIntegerDigits = g->yIntegerDigits = row.integerDigits;
        g->xDecimalDigits = g->yDecimalDigits = row.decimalDigits;
        EXPECT_EQ(readNumber(&in.state, 20, row.axis), row.value);
        EXPECT_EQ(in.next(), row.next);
    }
}

// The digits gather on the stack: reading a number takes no kernel memory,
// so a failing allocator changes nothing.
TEST_F(NumbersTest, NumbersTakeNoMemory) {
    Input in("123*4.5*");
    const int32_t before = krnTestAllocationCount();
    krnTestFailAllocation(1);
    EXPECT_EQ(readInteger(&in.state, 4), 123);
    in.skip(1);
    EXPECT_EQ(readNumber(&in.state, 20, axisOther), 4.5);
    krnTestFailAllocation(0);
    EXPECT_EQ(krnTestAllocationCount(), before);
    EXPECT_EQ(in.next(), '*');
}

// A caller's limit beyond the readers' own buffer is cut to the buffer.
TEST_F(NumbersTest, LongNumbersStopAtTheReadersLimit) {
    const std::string digits(numberTextLimit + 10, '1');
    Input in(digits + "*");
    EXPECT_EQ(readNumber(&in.state, 1000, axisOther), std::stod(digits.substr(0, numberTextLimit)));
    EXPECT_EQ(in.next(), '1');
}

// A number that ends on the first character of a block pushes it back across
// the boundary; when that push-back cannot grow the buffer, readNumber fails.
TEST_F(NumbersTest, FailedPushBackAtTheBoundary) {
    std::string content(1021, ' ');
    content += "123*";
    Input in(content);
    in.skip(1021);
    krnTestFailAllocation(1);  // the push-back
    EXPECT_EQ(readNumber(&in.state, 20, axisOther), numberOutOfMemory);
    krnTestFailAllocation(0);
    EXPECT_EQ(in.state.input.pushBackFailed, 1);

    Input again(content);
    again.skip(1021);
    krnTestFailAllocation(1);
    EXPECT_EQ(readInteger(&again.state, 4), -9);
    krnTestFailAllocation(0);
    EXPECT_EQ(again.state.input.pushBackFailed, 1);
}

// Numbers read the same wherever they stand: at the head of a block, where
// the readers take whole runs of digits at once, as across the boundary of
// the first block and at the end of the file, where they go character by
// character. Value, the next character and what remains must all agree.
TEST_F(NumbersTest, NumbersReadTheSameWhereverTheBlockBoundaryFalls) {
    const char* texts[] = {
        "237Y39692D01*", "-66950000D02*", "+5*", "-0*", "12*", "1 2*", "12 *", "12.5*", "12-3*",
        "123456789012345*", "1234567890123456*", "99999999999*", "00000000*", "12345678*", "123456789*",
        "1234*", "-123*", "7", "78", "-", "-9*", "-1*", "*", "1", "11111111", "111111111111111X",
    };
    struct Reading {
        double value;
        char next;
        int32_t remaining;
    };
    enum Reader { integerOf2, integerOf10, numberOf20, numberOf3, numberPadded };
    const auto readAt = [](const std::string& text, int32_t pad, Reader reader) {
        Input in(std::string(static_cast<size_t>(pad), ' ') + "X" + text);
        in.skip(pad + 1);
        ParseModes* g = &in.state.modes;
        g->padTrailingZeros = reader == numberPadded ? 1 : 0;
        g->xIntegerDigits = 3;
        g->xDecimalDigits = 5;
        Reading reading = {};
        switch (reader) {
        case integerOf2: reading.value = readInteger(&in.state, 2); break;
        case integerOf10: reading.value = readInteger(&in.state, 10); break;
        case numberOf20: reading.value = readNumber(&in.state, 20, axisY); break;
        case numberOf3: reading.value = readNumber(&in.state, 3, axisY); break;
        case numberPadded: reading.value = readNumber(&in.state, 20, axisX); break;
        }
        reading.remaining = in.state.input.remaining;
        reading.next = in.next();
        return reading;
    };
    for (const char* text : texts) {
        for (const Reader reader : {integerOf2, integerOf10, numberOf20, numberOf3, numberPadded}) {
            SCOPED_TRACE(std::string(text) + " with reader " + std::to_string(reader));
            const Reading head = readAt(text, 0, reader);
            for (int32_t pad = 1000; pad <= 1026; ++pad) {
                SCOPED_TRACE("at " + std::to_string(pad + 1));
                const Reading there = readAt(text, pad, reader);
                EXPECT_EQ(there.value, head.value);
                EXPECT_EQ(std::signbit(there.value), std::signbit(head.value));
                EXPECT_EQ(there.next, head.next);
                EXPECT_EQ(there.remaining, head.remaining);
            }
        }
    }
    // A few of them, pinned.
    EXPECT_EQ(readAt("237Y39692D01*", 0, numberOf20).value, 237.0);
    EXPECT_EQ(readAt("-66950000D02*", 0, numberOf20).value, -66950000.0);
    EXPECT_TRUE(std::signbit(readAt("-0*", 0, numberOf20).value));
    EXPECT_EQ(readAt("123456789012345*", 0, numberOf20).value, 123456789012345.0);
    EXPECT_EQ(readAt("99999999999*", 0, integerOf10).value, static_cast<double>(INT32_MAX));
    EXPECT_EQ(readAt("12345678*", 0, integerOf2).value, 12.0);
    EXPECT_EQ(readAt("-1*", 0, numberOf20).value, -1.0);
    EXPECT_EQ(readAt("-9*", 0, numberOf20).value, -9.0);
}

}  // namespace
}  // namespace reader_test
