// Parses of byte strings written to temporary files, through the stand-in
// kernels, with the reader state kept for inspection until the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/apertures.h"
#include "reader/macros.h"
#include "reader/read_state.h"
#include "support/packed.h"
#include "support/temp_file.h"

namespace reader_test {

using test_support::packed;
using test_support::readFile;
using test_support::TempFile;

// Checks that every block a test takes from the kernel is given back, and
// that no fault hook outlives the test.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    int32_t liveBlocksBefore = 0;
};

// A whole parse of content into a drawing of the reader's own; released
// when the object goes. emitObjects is a ReadMode: 1 a load, 0 a
// description, 2 a description that measures the extents.
class Parse {
public:
    explicit Parse(const std::string& content, int32_t emitObjects = 1, int32_t failAllocation = 0);
    ~Parse();
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;

    // One line per object in enumeration order, in the shared object text
    // at nine digits.
    std::vector<std::string> objects();
    // Objects of every layer.
    int64_t objectCount();
    int32_t layerCount();
    ApertureNode* aperture(int32_t dCode) { return findAperture(&state, dCode); }
    MacroNode* macro(const char* name) { return findMacro(&state, name); }
    int32_t apertureCount();
    int32_t macroCount();
    // Allocations the parse made.
    int32_t allocations = 0;

    TempFile file;
    int32_t handle;
    GerberReadState state;
    int32_t result;
};

// The input of content opened as a parse opens it, before the text test:
// remaining is the file size and the first block is read.
class Input {
public:
    explicit Input(const std::string& content);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Reads count characters.
    void skip(int32_t count);
    // The character that the next readChar gives (read and pushed back is not
    // the same thing, so this reads).
    char next();

    TempFile file;
    int32_t handle;
    GerberReadState state;
};

// A small file of tests/reader/files as it was drawn before a reading of the
// format was mended, and as it is drawn now.
struct FixtureReading {
    const char* file;
    std::vector<std::string> before;
    std::vector<std::string> now;
};
// Loads each file, which draws `now` (not `before`) with result 1, and
// describes it to the same result.
void expectFixtureReadings(const std::vector<FixtureReading>& rows);

// A file of a few statements and what it draws.
struct DrawnFile {
    const char* what;
    std::string file;
    std::vector<std::string> objects;
};
// Loads each file, which draws its objects with the result given (the
// description ends with the load's result).
void expectDrawnFiles(const std::vector<DrawnFile>& rows, int32_t result);

// The drawing's objects in the shared object text at nine digits, each line
// ended by a newline.
std::string describeDrawing(DrawingRecord* drawing);
std::vector<double> instanceOf(const ApertureNode* node);
std::vector<double> modifiersOf(const ApertureNode* node);

}  // namespace reader_test
