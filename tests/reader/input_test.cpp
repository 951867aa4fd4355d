// The block buffer: counting, look-back, push-back inside a block and across
// a block boundary, exhaustion, and the text test.
#include <string>

#include "host/nvimage/nvimage_host.h"
#include "reader/input.h"
#include "reader_support.h"

namespace reader_test {
namespace {

// Drives the reader's block buffer directly through an Input built over content held in memory,
// then runs two whole parses on top of it. Reads, look-back and push-back share one GerberInput,
// whose remaining count tells a real character from the zeros read past the end. The boundary
// tests place the current character just after a multiple of 1024, where a push-back has to reach
// into the block before. The text tests call isGerberText on fresh input, and the last two tests
// show its verdict in a parse's result.
class InputTest : public ReaderTest {};

// Distinct, printable bytes, so that a misplaced byte shows.
std::string pattern(int32_t size) {
    std::string text(static_cast<size_t>(size), ' ');
    // The 90 values run from '!' to 'z'. Since 1024 is not a multiple of 90, equal offsets in
    // neighbouring blocks differ: byte 0 is '!' and byte 1024 is 34 places further on, so reading
    // from the wrong block shows.
    for (int32_t i = 0; i < size; ++i) text[static_cast<size_t>(i)] = static_cast<char>('!' + i % 90);
    return text;
}

TEST_F(InputTest, CountsDownToTheEndAndThenReadsZeros) {
    Input in("ABC");
    GerberInput* input = &in.state.input;
    EXPECT_EQ(input->remaining, 3);
    EXPECT_EQ(readChar(input), 'A');
    EXPECT_EQ(readChar(input), 'B');
    EXPECT_EQ(readChar(input), 'C');
    EXPECT_EQ(input->remaining, 0) << "the last character still counts as read";
    EXPECT_EQ(previousChar(input), 'B');
    // The zero alone does not mark the end, as a NUL byte in the file reads the same. Only
    // remaining falling below 0 tells them apart.
    EXPECT_EQ(readChar(input), '\0');
    EXPECT_LT(input->remaining, 0);
    for (int i = 0; i < 3000; ++i) EXPECT_EQ(readChar(input), '\0');
    EXPECT_LT(input->remaining, 0);
}

TEST_F(InputTest, PushBackInsideABlockStepsBackOneCharacterEachTime) {
    Input in("ABCD");
    GerberInput* input = &in.state.input;
    // After three reads 'C' is current and remaining is 1. Two push-backs make 'A' current and
    // remaining 3, so the next read gives 'B' again.
    in.skip(3);
    EXPECT_EQ(unreadChar(input), 1);
    EXPECT_EQ(currentChar(input), 'B');
    EXPECT_EQ(unreadChar(input), 1);
    EXPECT_EQ(currentChar(input), 'A');
    EXPECT_EQ(input->remaining, 3);
    EXPECT_EQ(readChar(input), 'B');
}

TEST_F(InputTest, NothingToPushBackBeforeTheFirstCharacterOfTheFile) {
    Input in("ABCD");
    GerberInput* input = &in.state.input;
    in.skip(1);
    // With no earlier character to return to, the call answers 2 and changes nothing: remaining
    // stays 3 instead of going back to 4.
    EXPECT_EQ(unreadChar(input), 2);
    EXPECT_EQ(currentChar(input), 'A');
    EXPECT_EQ(input->remaining, 3);
}

// Every stretch of the file reads the same whether or not a character was
// pushed back across the block boundary on the way.
TEST_F(InputTest, PushBackAcrossTheBlockBoundaryKeepsTheStream) {
    // Three whole blocks and 100 bytes more, so that even the boundary at 3072 has characters
    // after it.
    const std::string content = pattern(3 * 1024 + 100);
    for (int32_t boundary : {1024, 2048, 3072}) {
        SCOPED_TRACE(boundary);
        Input in(content);
        GerberInput* input = &in.state.input;
        // Makes the first character of the next block current. For boundary 1024 that is byte 1024
        // with 2147 left; the push-back makes byte 1023 current again with 2148 left.
        in.skip(boundary + 1);
        ASSERT_EQ(currentChar(input), content[static_cast<size_t>(boundary)]);
        EXPECT_EQ(previousChar(input), content[static_cast<size_t>(boundary - 1)]);
        EXPECT_EQ(unreadChar(input), 1);
        EXPECT_EQ(input->growth, 1);
        EXPECT_EQ(currentChar(input), content[static_cast<size_t>(boundary - 1)]);
        EXPECT_EQ(input->remaining, static_cast<int32_t>(content.size()) - boundary);
        std::string rest;
        while (true) {
            const char c = readChar(input);
            // Tested after the read, because the last character leaves remaining at 0 and still
            // belongs to the stream. Testing for 0 would lose it.
            if (input->remaining < 0) break;
            rest += c;
        }
        EXPECT_EQ(rest, content.substr(static_cast<size_t>(boundary)));
    }
}

TEST_F(InputTest, AFileOfWholeBlocksEndsAfterItsLastCharacter) {
    // The size is an exact multiple of the block, so the end of the file and the end of a block
    // coincide and no partial block follows.
    const std::string content = pattern(2048);
    Input in(content);
    GerberInput* input = &in.state.input;
    std::string read;
    for (int i = 0; i < 2048; ++i) read += readChar(input);
    EXPECT_EQ(read, content);
    EXPECT_EQ(input->remaining, 0);
    EXPECT_EQ(readChar(input), '\0');
    EXPECT_LT(input->remaining, 0);
}

TEST_F(InputTest, FailedPushBackLeavesAValidBufferAndAnExhaustedInput) {
    const std::string content = pattern(1500);
    Input in(content);
    GerberInput* input = &in.state.input;
    in.skip(1025);
    // Armed only now, so the allocations made while setting up the input are not counted and the
    // one that fails is the push-back's. The 0 below turns the failure off again.
    krnTestFailAllocation(1);
    EXPECT_EQ(unreadChar(input), -1);
    krnTestFailAllocation(0);
    EXPECT_EQ(input->pushBackFailed, 1);
    // A failed push-back makes the input look exhausted, so a loop that stops on a negative count
    // ends; pushBackFailed tells this from an ordinary end of file. Further reads must not bring
    // the count back up.
    EXPECT_LT(input->remaining, 0);
    EXPECT_EQ(currentChar(input), content[1024]) << "the block is still there";
    for (int i = 0; i < 2000; ++i) readChar(input);
    EXPECT_LT(input->remaining, 0);
}

// The content is a std::string because some rows hold NUL bytes or depend on an exact size. The
// text field is the expected answer of isGerberText, 1 for accepted.
struct TextRow {
    const char* what;
    std::string content;
    int32_t text;
};

std::string withByteAt(int32_t size, int32_t at, char byte) {
    std::string content(static_cast<size_t>(size), 'G');
    // A negative position leaves the content all 'G'.
    if (at >= 0) content[static_cast<size_t>(at)] = byte;
    return content;
}

TEST_F(InputTest, TextTestWindow) {
    // Below 1024 bytes the last six go untested: 7 bytes test index 0 alone, and 1023 bytes test
    // up to index 1016. From 1024 bytes on, the window is the first 524 bytes, whatever the
    // length.
    const TextRow rows[] = {
        {"6 bytes are refused whatever they hold", "G04 x*", 0},
        {"empty file", "", 0},
        {"7 bytes: only the first is tested", withByteAt(7, 1, '\x80'), 1},
        {"7 bytes with a bad first byte", withByteAt(7, 0, '\x80'), 0},
        {"1023 bytes: the last tested byte", withByteAt(1023, 1016, '\x80'), 0},
        {"1023 bytes: the first untested byte", withByteAt(1023, 1017, '\x80'), 1},
        {"1024 bytes: byte 523 is tested", withByteAt(1024, 523, '\x80'), 0},
        {"1024 bytes: byte 524 is not", withByteAt(1024, 524, '\x80'), 1},
        {"long file: byte 523 is tested", withByteAt(5000, 523, '\x0C'), 0},
        {"long file: byte 524 is not", withByteAt(5000, 524, '\x0C'), 1},
        {"NUL", withByteAt(100, 10, '\0'), 0},
        {"form feed", withByteAt(100, 10, '\x0C'), 0},
        {"0x1A", withByteAt(100, 10, '\x1A'), 0},
        {"0xFF", withByteAt(100, 10, '\xFF'), 0},
        {"DEL", withByteAt(100, 10, '\x7F'), 1},
        {"record separator", withByteAt(100, 10, '\x1E'), 1},
        {"backspace", withByteAt(100, 10, '\x08'), 1},
        {"tab, CR, LF", "G04\t\r\n x*\nM02*\n", 1},
    };
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.what);
        Input in(row.content);
        EXPECT_EQ(isGerberText(&in.state.input), row.text);
    }
}

std::string withBytesAt(int32_t size, int32_t at, const std::string& bytes) {
    std::string content(static_cast<size_t>(size), 'G');
    // Replaces as many bytes as it inserts, so the size, and with it the tested window, stays as
    // given while the sequence fits.
    content.replace(static_cast<size_t>(at), bytes.size(), bytes);
    return content;
}

// Gerber text is UTF-8: a comment or attribute with a project name such as
// "Platine für Motor" used to fail the text test and load as -9. Bytes that
// no UTF-8 sequence allows still say the file is not text.
TEST_F(InputTest, TextTestTakesUtf8Sequences) {
    // A sequence that begins inside the window is checked to its end, even past it: with a lead
    // byte at 523, byte 524 decides between acceptance and refusal. Literals are split before a
    // letter such as "e", which the hex escape would otherwise take as a digit.
    const TextRow rows[] = {
        {"two bytes (u umlaut)", withBytesAt(100, 10, "\xC3\xBC"), 1},
        {"three bytes (euro sign)", withBytesAt(100, 10, "\xE2\x82\xAC"), 1},
        {"four bytes (U+1F600)", withBytesAt(100, 10, "\xF0\x9F\x98\x80"), 1},
        {"the last code point", withBytesAt(100, 10, "\xF4\x8F\xBF\xBF"), 1},
        {"a sequence across the end of the window", withBytesAt(1024, 523, "\xC3\xBC"), 1},
        {"a lead byte without its continuation", withBytesAt(100, 10, "\xC3G"), 0},
        {"a three-byte sequence cut short", withBytesAt(100, 10, "\xE2\x82G"), 0},
        {"a stray continuation byte", withBytesAt(100, 10, "\xBC"), 0},
        {"an overlong slash", withBytesAt(100, 10, "\xC0\xAF"), 0},
        {"an overlong three-byte form", withBytesAt(100, 10, "\xE0\x80\xAF"), 0},
        {"a surrogate", withBytesAt(100, 10, "\xED\xA0\x80"), 0},
        {"beyond U+10FFFF", withBytesAt(100, 10, "\xF4\x90\x80\x80"), 0},
        {"a byte no sequence begins with", withBytesAt(100, 10, "\xF8\x88\x80\x80\x80"), 0},
        {"Latin-1 text", withBytesAt(100, 10, "Gr\xF6\xDF" "e"), 0},
        {"the window's last byte begins a broken sequence", withBytesAt(1024, 523, "\xC3G"), 0},
        {"a control byte after a sequence", withBytesAt(100, 10, "\xC3\xBC\x01"), 0},
    };
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.what);
        Input in(row.content);
        EXPECT_EQ(isGerberText(&in.state.input), row.text);
    }
}

TEST_F(InputTest, AFileWithUtf8CommentsAndAttributesLoads) {
    const std::string body = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.1*%\nD10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y10000D03*\nM02*\n";
    Parse plain(body);
    Parse utf8("%TF.ProjectId,Platine_f\xC3\xBCr_Motor,706c6174-696e-6520-66fc-72206d6f746f,rev?*%\n"
               "G04 Gr\xC3\xB6\xC3\x9F" "e 5 \xC2\xB5m, 90\xC2\xB0*\n" + body);
    // Checked first, since two failed loads could compare equal with no objects at all.
    ASSERT_EQ(plain.result, 1);
    EXPECT_EQ(utf8.result, 1);
    EXPECT_EQ(utf8.objects(), plain.objects());
}

TEST_F(InputTest, ParseRefusesWhatFailsTheTextTest) {
    Parse tooShort("X1Y1*\n");
    EXPECT_EQ(tooShort.result, -9);
    // The explicit length keeps the NUL bytes, which would otherwise end the string. The opening
    // characters are plain Gerber, so the refusal comes from the bytes after them.
    Parse binary(std::string("%FSLA\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 20) + std::string(64, '\x80'));
    EXPECT_EQ(binary.result, -9);
}

}  // namespace
}  // namespace reader_test
