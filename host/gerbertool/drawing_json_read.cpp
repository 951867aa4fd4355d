// The drawing JSON reader: every element is checked and turned into kernel
// records before the first of them reaches the drawing.
#include "host/gerbertool/drawing_json_read.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/gerbertool/drawing_json.h"
#include "host/nvvector/nvvector_host.h"

namespace {

using Json = nlohmann::json;

struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Messages are printed as one line: control characters of the input that a
// message quotes (an unknown key, say) become spaces. A NUL would also end
// the exception's text early, leaving an empty message that reads as success.
std::string oneLine(std::string message) {
    for (char& c : message)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return message;
}

[[noreturn]] void refuse(const std::string& path, const std::string& what) {
    throw Refusal(oneLine(path + ": " + what));
}

// An object ready for vecAddObject; its point and node type arrays are linked
// into the record when it is added.
struct PendingObject {
    int32_t type = 0;
    alignas(8) std::array<unsigned char, 384> record{};
    std::vector<VectorPoint> points;
    std::vector<uint8_t> nodeTypes;
    double rotation = 0.0;
};

constexpr bool recordsFit(size_t room) {
    for (const ObjectTypeInfo& info : objectTypes)
        if (info.size > room) return false;
    return true;
}
static_assert(recordsFit(sizeof(PendingObject::record)));

struct PendingLayer {
    std::string name;
    std::vector<PendingObject> objects;
};

struct PendingDrawing {
    uint32_t background = 0;
    std::vector<PendingLayer> layers;
};

// The name of a member in messages: "layers[0].objects[2].pen", or the
// bare key at the top level.
std::string member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

void checkKeys(const Json& object, const std::string& path, std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view name : allowed) known = known || key == name;
        if (!known) refuse(member(path, key), "unknown element");
    }
}

const Json& field(const Json& object, const std::string& path, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) refuse(member(path, name), "missing");
    return *it;
}

double readNumber(const Json& value, const std::string& path) {
    if (!value.is_number()) refuse(path, "expected a number");
    return value.get<double>();
}

int64_t readInteger(const Json& value, const std::string& path, int64_t low, int64_t high) {
    int64_t n = 0;
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(high)) refuse(path, "out of range");
        n = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        n = value.get<int64_t>();
    } else {
        refuse(path, "expected a whole number");
    }
    if (n < low || n > high) refuse(path, "out of range");
    return n;
}

int32_t readInt32(const Json& value, const std::string& path) {
    return static_cast<int32_t>(
        readInteger(value, path, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint32_t readUint32(const Json& value, const std::string& path) {
    return static_cast<uint32_t>(readInteger(value, path, 0, std::numeric_limits<uint32_t>::max()));
}

std::array<double, 2> readPair(const Json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2) refuse(path, "expected [x, y]");
    return {readNumber(value[0], path + "[0]"), readNumber(value[1], path + "[1]")};
}

VectorPoint readPoint(const Json& value, const std::string& path) {
    const auto [x, y] = readPair(value, path);
    return VectorPoint{x, y, 0.0, 0};
}

std::vector<VectorPoint> readPoints(const Json& value, const std::string& path) {
    if (!value.is_array()) refuse(path, "expected an array of points");
    std::vector<VectorPoint> points;
    for (size_t i = 0; i < value.size(); ++i) points.push_back(readPoint(value[i], path + "[" + std::to_string(i) + "]"));
    return points;
}

PenRecord readPen(const Json& value, const std::string& path) {
    if (!value.is_object()) refuse(path, "expected a pen object");
    checkKeys(value, path, {"style", "width", "colour"});
    PenRecord pen{};
    pen.size = sizeof(PenRecord);
    pen.style = readInt32(field(value, path, "style"), path + ".style");
    const Json& width = field(value, path, "width");
    if (!width.is_array() || width.size() != 2) refuse(path + ".width", "expected [A, B]");
    pen.widthA = readInt32(width[0], path + ".width[0]");
    pen.widthB = readInt32(width[1], path + ".width[1]");
    pen.colour = readUint32(field(value, path, "colour"), path + ".colour");
    return pen;
}

BrushRecord readBrush(const Json& value, const std::string& path) {
    if (!value.is_object()) refuse(path, "expected a brush object");
    checkKeys(value, path, {"style", "colour"});
    BrushRecord brush{};
    brush.size = sizeof(BrushRecord);
    brush.fillStyle = readInt32(field(value, path, "style"), path + ".style");
    brush.colour = readUint32(field(value, path, "colour"), path + ".colour");
    return brush;
}

// The geometry fields of the type, written into the record in the table's
// order, so that the first field that is wrong is the one named.
void readGeometry(const Json& value, const std::string& path, const ObjectTypeInfo& info, PendingObject& object) {
    unsigned char* record = object.record.data();
    for (const GeometryField& geometry : info.geometry()) {
        const std::string name(geometry.key);
        const std::string where = path + "." + name;
        const Json& item = field(value, path, name.c_str());
        switch (geometry.kind) {
            case FieldKind::point: setRecordField(record, geometry.offset, readPoint(item, where)); break;
            case FieldKind::pair: {
                const auto [a, b] = readPair(item, where);
                setRecordField(record, geometry.offset, a);
                setRecordField(record, geometry.offset + sizeof(double), b);
                break;
            }
            case FieldKind::number: setRecordField(record, geometry.offset, readNumber(item, where)); break;
            case FieldKind::integer: setRecordField(record, geometry.offset, readInt32(item, where)); break;
            case FieldKind::unsignedInteger: setRecordField(record, geometry.offset, readUint32(item, where)); break;
            case FieldKind::points: object.points = readPoints(item, where); break;
            case FieldKind::nodeTypes:
                // After the points, whose number it must match.
                if (!item.is_array()) refuse(where, "expected an array of node types");
                for (size_t i = 0; i < item.size(); ++i)
                    object.nodeTypes.push_back(
                        static_cast<uint8_t>(readInteger(item[i], where + "[" + std::to_string(i) + "]", 0, 255)));
                if (object.nodeTypes.size() != object.points.size()) refuse(where, "expected one node type per point");
                break;
        }
    }
}

void checkObjectKeys(const Json& value, const std::string& path, const ObjectTypeInfo& info) {
    for (const auto& [key, member] : value.items()) {
        if (key == "type" || key == "pen" || key == "rotation" || (key == "brush" && info.brush != 0)) continue;
        bool known = false;
        for (const GeometryField& geometry : info.geometry()) known = known || key == geometry.key;
        if (!known) refuse(path + "." + key, "unknown element");
    }
}

PendingObject readObject(const Json& value, const std::string& path) {
    if (!value.is_object()) refuse(path, "expected an object");
    const Json& typeName = field(value, path, "type");
    if (!typeName.is_string()) refuse(path + ".type", "expected an object type name");
    const ObjectTypeInfo* info = objectTypeNamed(typeName.get<std::string>());
    if (!info) refuse(path + ".type", "unknown object type \"" + typeName.get<std::string>() + "\"");

    PendingObject object;
    object.type = info->type;
    checkObjectKeys(value, path, *info);
    unsigned char* record = object.record.data();
    vecInitObject(record);
    setRecordField(record, offsetof(ObjectHeader, size), info->size);
    setRecordField(record, offsetof(ObjectHeader, type), static_cast<int32_t>(info->type));
    readGeometry(value, path, *info, object);
    setRecordField(record, info->pen, readPen(field(value, path, "pen"), path + ".pen"));
    if (info->brush != 0) setRecordField(record, info->brush, readBrush(field(value, path, "brush"), path + ".brush"));
    if (object.type == OBJECT_POLYGON) setRecordField(record, offsetof(PolygonRecord, closed), int32_t{1});
    if (auto rotation = value.find("rotation"); rotation != value.end())
        object.rotation = readNumber(*rotation, path + ".rotation");
    return object;
}

PendingDrawing readDrawing(const Json& root) {
    if (!root.is_object()) refuse("drawing", "expected an object");
    checkKeys(root, "", {"result", "background", "layers"});
    PendingDrawing drawing;
    // "result" is what dump prints beside the drawing; it is not part of it.
    if (auto background = root.find("background"); background != root.end())
        drawing.background = readUint32(*background, "background");
    const Json& layers = field(root, "", "layers");
    if (!layers.is_array()) refuse("layers", "expected an array of layers");
    for (size_t l = 0; l < layers.size(); ++l) {
        const std::string path = "layers[" + std::to_string(l) + "]";
        const Json& layer = layers[l];
        if (!layer.is_object()) refuse(path, "expected a layer object");
        checkKeys(layer, path, {"name", "objects"});
        PendingLayer pending;
        const Json& name = field(layer, path, "name");
        if (!name.is_string()) refuse(path + ".name", "expected a string");
        pending.name = name.get<std::string>();
        if (pending.name.size() >= sizeof(LayerRecord::name) || pending.name.find('\0') != std::string::npos)
            refuse(path + ".name", "longer than 40 characters");
        const Json& objects = field(layer, path, "objects");
        if (!objects.is_array()) refuse(path + ".objects", "expected an array of objects");
        for (size_t o = 0; o < objects.size(); ++o)
            pending.objects.push_back(readObject(objects[o], path + ".objects[" + std::to_string(o) + "]"));
        drawing.layers.push_back(std::move(pending));
    }
    return drawing;
}

std::string addObject(DrawingRecord* drawing, PendingObject& object, const std::string& path) {
    const ObjectTypeInfo* info = objectTypeInfo(object.type);
    unsigned char* record = object.record.data();
    if (info && info->hasPoints) {
        const VectorPoint* points = object.points.empty() ? nullptr : object.points.data();
        setRecordField(record, recordPointsOffset, points);
        setRecordField(record, recordCountOffset, static_cast<int32_t>(object.points.size()));
        if (info->hasNodeTypes) {
            const uint8_t* nodeTypes = object.nodeTypes.empty() ? nullptr : object.nodeTypes.data();
            setRecordField(record, recordNodeTypesOffset, nodeTypes);
        }
    }
    ObjectHandle handle{};
    int32_t r = vecAddObject(drawing, 0, object.type, record, &handle);
    if (r != 1) return path + ": the vector kernel refused the object (code " + std::to_string(r) + ")";
    if (object.rotation != 0.0) {
        const VectorPoint rotation{0.0, 0.0, object.rotation, 0};
        r = vecRotateObject(drawing, &rotation, &handle, nullptr, 1);
        if (r != 1) return path + ".rotation: the vector kernel refused it (code " + std::to_string(r) + ")";
    }
    return {};
}

std::string buildDrawing(PendingDrawing& pending, DrawingRecord* drawing) {
    vecSetBackgroundColor(drawing, pending.background);
    for (size_t l = 0; l < pending.layers.size(); ++l) {
        PendingLayer& layer = pending.layers[l];
        const std::string path = "layers[" + std::to_string(l) + "]";
        LayerRecord record{};
        record.size = sizeof(LayerRecord);
        std::memcpy(record.name, layer.name.data(), layer.name.size());
        record.flag = 1;
        LayerHandle handle{};
        const int32_t r = vecAddLayer(drawing, &record, &handle, 4);
        if (r != 1) return path + ": the vector kernel refused the layer (code " + std::to_string(r) + ")";
        vecSetActiveLayer(drawing, &handle);
        for (size_t o = 0; o < layer.objects.size(); ++o)
            if (auto error = addObject(drawing, layer.objects[o], path + ".objects[" + std::to_string(o) + "]");
                !error.empty())
                return error;
    }
    return {};
}

}  // namespace

std::string readDrawingJson(const std::string& text, DrawingRecord* drawing) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        // A syntax error, and also a number outside the range of a double
        // (1e400), which the parser reports as out of range.
        return oneLine(std::string("malformed JSON: ") + e.what());
    }
    PendingDrawing pending;
    try {
        pending = readDrawing(root);
    } catch (const Refusal& e) {
        return e.what();
    } catch (const Json::exception& e) {
        return oneLine(std::string("malformed drawing: ") + e.what());
    }
    return buildDrawing(pending, drawing);
}
