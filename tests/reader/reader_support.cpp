#include "reader_support.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "kernels/nvimage.h"
#include "kernels/nvvector.h"
#include "reader/input.h"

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
    result = readGerber(&state, nullptr, handle, emitObjects == 1 ? readObjects : readDescription);
    krnTestFailAllocation(0);
    allocations = krnTestAllocationCount() - before;
}

Parse::~Parse() {
    releaseReadState(&state);
    krnFileClose(handle);
}

int32_t Parse::layerCount() { return state.drawing ? vecGetLayerCount(state.drawing) : 0; }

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
    std::vector<std::string> lines;
    std::istringstream text(describeDrawing(state.drawing));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

Input::Input(const std::string& content) : file(content) {
    handle = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
    std::memset(&state, 0, sizeof state);
    initGraphicsState(&state.graphics, 0);
    initParseModes(&state.modes);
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

namespace {

int32_t NV_CALL collectHandle(void*, ObjectHandle* object, void* user) {
    static_cast<std::vector<ObjectHandle>*>(user)->push_back(*object);
    return 1;
}

std::string point(const VectorPoint& p) {
    char text[80];
    std::snprintf(text, sizeof text, "(%.9g,%.9g)", p.x, p.y);
    return text;
}

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string pen(const PenRecord& p) {
    return " pen " + std::to_string(p.widthA) + "/" + std::to_string(p.widthB) + " c" + std::to_string(p.colour);
}

template <typename Record>
Record as(const unsigned char* bytes) {
    Record record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

}  // namespace

std::string describeDrawing(DrawingRecord* drawing) {
    std::vector<ObjectHandle> handles;
    vecEnumObjects(drawing, collectHandle, &handles, 0);
    std::string out;
    for (const ObjectHandle& handle : handles) {
        alignas(8) unsigned char bytes[512] = {};
        vecGetObject(drawing, &handle, handle.type, bytes);
        std::string line = "layer" + std::to_string(handle.layer) + " ";
        switch (handle.type) {
        case OBJECT_LINE: {
            const auto r = as<LineRecord>(bytes);
            line += "line " + point(r.start) + "-" + point(r.end) + pen(r.pen);
            break;
        }
        case OBJECT_RECTANGLE: {
            const auto r = as<RectangleRecord>(bytes);
            line += "rectangle " + point(r.corner1) + "-" + point(r.corner2) + " rot " +
                    number(r.header.rotation) + pen(r.pen);
            break;
        }
        case OBJECT_POLYGON: {
            const auto r = as<PolygonRecord>(bytes);
            line += "polygon";
            for (int32_t i = 0; i < r.count; ++i) line += " " + point(r.points[i]);
            line += pen(r.pen) + " fill c" + std::to_string(r.brush.colour);
            break;
        }
        case OBJECT_CIRCLE: {
            const auto r = as<CircleRecord>(bytes);
            line += "circle " + point(r.centre) + " r " + number(r.radius) + " fill c" + std::to_string(r.brush.colour);
            break;
        }
        case OBJECT_ARC: {
            const auto r = as<ArcRecord>(bytes);
            line += "arc " + point(r.centre) + " r " + number(r.radius) + " start " + number(r.start) + " sweep " +
                    number(r.sweep) + pen(r.pen);
            break;
        }
        case OBJECT_CHORD: {
            const auto r = as<ChordRecord>(bytes);
            line += "chord " + point(r.centre) + " r " + number(r.radius) + " start " + number(r.start) +
                    " sweep " + number(r.sweep) + " fill c" + std::to_string(r.brush.colour);
            break;
        }
        default:
            line += "type" + std::to_string(handle.type);
            break;
        }
        vecFreeObject(handle.type, bytes);
        out += line + "\n";
    }
    return out;
}

std::vector<double> instanceOf(const ApertureNode* node) {
    if (!node || !node->instance) return {};
    return std::vector<double>(node->instance, node->instance + node->valueCount);
}

std::vector<double> modifiersOf(const ApertureNode* node) {
    if (!node || !node->modifiers) return {};
    return std::vector<double>(node->modifiers, node->modifiers + node->modifierCount);
}

}  // namespace reader_test
