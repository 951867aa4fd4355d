// Number formatting and the statement buffer.
#include <gtest/gtest.h>

#include <string>

#include "kernels/nvimage.h"
#include "tests/writer/writer_support.h"
#include "writer/output_stream.h"

namespace {

using namespace writer_test;

struct NumberRow {
    double value;
    int32_t decimals;
    const char* expected;
    const char* what;
};

const NumberRow numberRows[] = {
    {2.5, 0, "3", "a tie goes away from zero (printf gives 2)"},
    {-2.5, 0, "-3", "and so does a negative tie"},
    {0.5, 0, "1", "a tie below 1"},
    {-0.5, 0, "-1", "a negative tie below 1 (printf gives -0)"},
    {9.5, 0, "10", "a tie that carries into a new digit"},
    {-99.5, 0, "-100", "a negative tie that carries"},
    {3.5, 0, "4", "a tie whose even neighbour is also away from zero"},
    {2.4999999999999996, 0, "2", "just below a tie"},
    {2.5000000000000004, 0, "3", "just above a tie"},
    {-0.3, 0, "-0", "a small negative value stays -0"},
    {-0.0, 0, "-0", "negative zero"},
    {0.0, 0, "0", "zero"},
    {-4.3711390001862411e-05, 0, "-0", "the end X of a quarter arc"},
    {4503599627370494.5, 0, "4503599627370495", "a tie near 2^52"},
    {1.0, 6, "1.000000", "six decimals"},
    {0.0078125, 6, "0.007813", "a tie at the seventh decimal (printf gives 0.007812)"},
    {-0.0078125, 6, "-0.007813", "a negative tie at the seventh decimal"},
    {0.9999995, 6, "1.000000", "not a tie: 0.9999995 is stored just above it"},
    {10000000000.0078125, 6, "10000000000.007813", "a tie whose doubled value is beyond 2^53"},
    {1e300, 0, nullptr, "a value of 301 digits"},
};

TEST(FormatFixed, RoundsAsPrintfWithTiesAwayFromZero) {
    for (const NumberRow& row : numberRows) {
        SCOPED_TRACE(row.what);
        char out[400];
        const int32_t length = formatFixed(out, sizeof out, row.value, row.decimals);
        if (!row.expected) {
            char printed[400];
            std::snprintf(printed, sizeof printed, "%.0f", row.value);
            EXPECT_EQ(std::string(out), printed);
            EXPECT_EQ(length, 301);
            continue;
        }
        EXPECT_EQ(std::string(out), row.expected);
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(row.expected)));
    }
}

TEST(FormatFixed, RefusesWhatDoesNotFitItsRoom) {
    char out[4];
    EXPECT_EQ(formatFixed(out, 4, 123.0, 0), 3);
    EXPECT_EQ(formatFixed(out, 3, 123.0, 0), -1);
    EXPECT_EQ(formatFixed(out, 3, 99.5, 0), -1);  // the carry needs a fourth character
}

// A state writing into a file of its own.
class StatementFile : public testing::Test {
protected:
    void SetUp() override {
        std::memset(&state, 0, sizeof state);
        state.file = krnFileOpen(output.path().c_str(), krnOpenCreateWriteText, krnPermitWrite);
        ASSERT_GE(state.file, 0);
    }
    void TearDown() override { krnFileClose(state.file); }

    // What was written so far (a seek hands the kernel's buffer to the file).
    std::string written() const {
        krnFileSeek(state.file, 0, 1);
        return output.text();
    }

    TempFile output;
    GerberWriteState state;
};

TEST_F(StatementFile, FormatsTheDirectivesOfTheStatementFormats) {
    EXPECT_EQ(writeStatement(&state, "\r\n%%ADD%dC,%fX%f*%%", 12, 4.0, 3.0), 1);
    EXPECT_EQ(writeStatement(&state, "\r\nX%.0fY%.0fD03*", -2.5, 1000.0), 1);
    EXPECT_EQ(written(), "\r\n%ADD12C,4.000000X3.000000*%\r\nX-3Y1000D03*");
}

TEST_F(StatementFile, AStatementOfTheWholeBufferIsWrittenOneLongerFailsWithNothingWritten) {
    const std::string fits(799, 'G');
    EXPECT_EQ(writeStatement(&state, fits.c_str()), 1);
    EXPECT_EQ(written().size(), 799u);
    const std::string tooLong(800, 'G');
    EXPECT_EQ(writeStatement(&state, tooLong.c_str()), -5);
    EXPECT_EQ(written().size(), 799u);
    // After a failure nothing more reaches the file.
    EXPECT_EQ(writeStatement(&state, "M02"), -5);
    EXPECT_EQ(written().size(), 799u);
}

TEST_F(StatementFile, NumbersThatWouldOverflowTheBufferFailWithNothingWritten) {
    // Three sizes of about 300 digits each, more than 800 characters, are
    // sizes no reader takes: refused before any of them is written.
    EXPECT_EQ(writeStatement(&state, "%%ADD10C,%fX%fX%f*%%", 1e300, 1e300, 1e300), -9);
    EXPECT_EQ(written(), "");
}

TEST_F(StatementFile, ACoordinateOfMoreThanNineteenDigitsFailsWithMinus9) {
    // A reader takes 20 characters of a coordinate, its sign included: a
    // longer one would read back as another point.
    EXPECT_EQ(writeStatement(&state, "X%.0fD02*", -9.9e18), 1);
    EXPECT_EQ(writeStatement(&state, "X%.0fD02*", 1e19), -9);
    // Nothing more reaches the file.
    EXPECT_LT(writeStatement(&state, "M02*"), 0);
    EXPECT_EQ(written(), "X-9900000000000000000D02*");
}

TEST_F(StatementFile, ASizeOfMoreThanTwentyTwoDigitsFailsWithMinus9) {
    // A reader takes 29 digits and point of an aperture's size: with six
    // decimals, 22 digits before the point.
    EXPECT_EQ(writeStatement(&state, "%%ADD10C,%f*%%", 4722366482869645213696.0), 1);  // 2 to the 72nd
    EXPECT_EQ(writeStatement(&state, "%%ADD11C,%f*%%", -1e22), -9);
    EXPECT_LT(writeStatement(&state, "M02*"), 0);
    EXPECT_EQ(written(), "%ADD10C,4722366482869645213696.000000*%");
}

}  // namespace
