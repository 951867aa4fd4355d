#include "reader_support.h"

#include <cstring>
#include <sstream>

#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "kernels/nvimage.h"
#include "kernels/nvvector.h"
#include "reader/input.h"
#include "support/object_text.h"

namespace reader_test {

void ReaderTest::SetUp() { liveBlocksBefore = krnTestLiveBlocks(); }

void ReaderTest::TearDown() {
    krnTestFailAllocation(0);
    EXPECT_EQ(krnTestLiveBlocks(), liveBlocksBefore) << "blocks leaked";
}

Parse::Parse(const std::string& content, int32_t emitObjects, int32_t failAllocation) : file(content) {
    handle = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
    const int32_t before = krnTestAllocationCount();
    krnTestFailAllocation(failAllocation);
    const ReadMode mode = emitObjects == readObjects               ? readObjects
                          : emitObjects == readMeasuredDescription ? readMeasuredDescription
                                                                   : readDescription;
    result = readGerber(&state, nullptr, handle, mode);
    krnTestFailAllocation(0);
    allocations = krnTestAllocationCount() - before;
}

Parse::~Parse() {
    releaseReadState(&state);
    krnFileClose(handle);
}

int32_t Parse::layerCount() { return state.drawing ? vecGetLayerCount(state.drawing) : 0; }

namespace {

int32_t NV_CALL countObject(void*, ObjectHandle*, void* count) {
    *static_cast<int64_t*>(count) += 1;
    return 1;
}

}  // namespace

int64_t Parse::objectCount() {
    if (!state.drawing) return 0;
    int64_t count = 0;
    vecEnumObjects(state.drawing, countObject, &count, 0);
    return count;
}

int32_t Parse::apertureCount() {
    int32_t count = 0;
    for (ApertureNode* node = state.apertures; node; node = node->next) ++count;
    return count;
}

int32_t Parse::macroCount() {
    int32_t count = 0;
    for (MacroNode* node = state.macros; node; node = node->next) ++count;
    return count;
}

std::vector<std::string> Parse::objects() {
    return test_support::drawingText(state.drawing, test_support::Rounding::nineDigits);
}

Input::Input(const std::string& content) : file(content) {
    handle = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
    std::memset(&state, 0, sizeof state);
    initGraphicsState(&state.graphics);
    initParseModes(&state.modes);
    initBuildState(&state.builder, nullptr, buildDescription);
    EXPECT_EQ(openInput(&state.input, handle), 1);
    clearInput(&state.input);
    fillInput(&state.input);
}

Input::~Input() {
    releaseReadState(&state);
    krnFileClose(handle);
}

void Input::skip(int32_t count) {
    for (int32_t i = 0; i < count; ++i) readChar(&state.input);
}

char Input::next() {
    const char c = readChar(&state.input);
    unreadChar(&state.input);
    return c;
}

void expectFixtureReadings(const std::vector<FixtureReading>& rows) {
    for (const FixtureReading& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string content = readFile(std::string(GF_SOURCE_DIR) + "/tests/reader/files/" + row.file);
        ASSERT_FALSE(content.empty());
        Parse parse(content);
        EXPECT_EQ(parse.result, 1);
        const std::vector<std::string> objects = parse.objects();
        EXPECT_EQ(objects, row.now);
        EXPECT_NE(objects, row.before);
        Parse description(content, 0);
        EXPECT_EQ(description.result, parse.result);
    }
}

void expectDrawnFiles(const std::vector<DrawnFile>& rows, int32_t result) {
    for (const DrawnFile& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ": " + row.file);
        Parse parse(row.file);
        EXPECT_EQ(parse.result, result);
        EXPECT_EQ(parse.objects(), row.objects);
        Parse description(row.file, 0);
        EXPECT_EQ(description.result, parse.result);
    }
}

std::string describeDrawing(DrawingRecord* drawing) {
    std::string out;
    for (const std::string& line : test_support::drawingText(drawing, test_support::Rounding::nineDigits))
        out += line + "\n";
    return out;
}

std::vector<double> instanceOf(const ApertureNode* node) {
    if (!node || !node->view.instance) return {};
    return std::vector<double>(node->view.instance, node->view.instance + node->view.valueCount);
}

std::vector<double> modifiersOf(const ApertureNode* node) {
    if (!node || !node->view.modifiers) return {};
    return std::vector<double>(node->view.modifiers, node->view.modifiers + node->view.modifierCount);
}

}  // namespace reader_test
