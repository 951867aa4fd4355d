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

bool hasBrush(int32_t type) {
    switch (type) {
        case OBJECT_RECTANGLE:
        case OBJECT_POLYGON:
        case OBJECT_ELLIPSE:
        case OBJECT_CIRCLE:
        case OBJECT_PIE:
        case OBJECT_CHORD: return true;
        default: return false;
    }
}

template <typename Record>
Record& recordOf(PendingObject& object) {
    static_assert(sizeof(Record) <= sizeof(PendingObject::record));
    return *reinterpret_cast<Record*>(object.record.data());
}

// The geometry fields of each type, written into the record.
void readGeometry(const Json& value, const std::string& path, PendingObject& object) {
    auto get = [&](const char* name) -> const Json& { return field(value, path, name); };
    auto sub = [&](const char* name) { return path + "." + name; };
    auto number = [&](const char* name) { return readNumber(get(name), sub(name)); };
    auto point = [&](const char* name) { return readPoint(get(name), sub(name)); };
    switch (object.type) {
        case OBJECT_POINT: recordOf<PointRecord>(object).point = point("at"); break;
        case OBJECT_LINE: {
            auto& r = recordOf<LineRecord>(object);
            r.start = point("from");
            r.end = point("to");
            break;
        }
        case OBJECT_RECTANGLE: {
            auto& r = recordOf<RectangleRecord>(object);
            r.corner1 = point("from");
            r.corner2 = point("to");
            break;
        }
        case OBJECT_POLYLINE:
        case OBJECT_BEZIER:
        case OBJECT_POLYGON:
        case OBJECT_POLYBEZIER:
        case OBJECT_CLOSED_POLYLINE: object.points = readPoints(get("points"), sub("points")); break;
        case OBJECT_ELLIPSE: {
            auto& r = recordOf<EllipseRecord>(object);
            r.centre = point("centre");
            const auto [rx, ry] = readPair(get("radii"), sub("radii"));
            r.radiusX = rx;
            r.radiusY = ry;
            break;
        }
        case OBJECT_CIRCLE: {
            auto& r = recordOf<CircleRecord>(object);
            r.centre = point("centre");
            r.radius = number("radius");
            break;
        }
        case OBJECT_ARC: {
            auto& r = recordOf<ArcRecord>(object);
            r.centre = point("centre");
            r.radius = number("radius");
            r.start = number("start");
            r.sweep = number("sweep");
            break;
        }
        case OBJECT_PIE:
        case OBJECT_CHORD: {
            auto& r = recordOf<ChordRecord>(object);
            r.centre = point("centre");
            r.radius = number("radius");
            r.start = number("start");
            r.sweep = number("sweep");
            break;
        }
        case OBJECT_PATH: {
            object.points = readPoints(get("points"), sub("points"));
            const Json& types = get("types");
            if (!types.is_array()) refuse(sub("types"), "expected an array of node types");
            for (size_t i = 0; i < types.size(); ++i)
                object.nodeTypes.push_back(
                    static_cast<uint8_t>(readInteger(types[i], sub("types") + "[" + std::to_string(i) + "]", 0, 255)));
            if (object.nodeTypes.size() != object.points.size())
                refuse(sub("types"), "expected one node type per point");
            break;
        }
        case OBJECT_ROUNDED_RECTANGLE: {
            auto& r = recordOf<RoundedRectangleRecord>(object);
            r.centre = point("centre");
            const auto [w, h] = readPair(get("halfSize"), sub("halfSize"));
            r.halfWidth = w;
            r.halfHeight = h;
            r.cornerRadius = number("cornerRadius");
            break;
        }
        case OBJECT_STAR: {
            auto& r = recordOf<StarRecord>(object);
            r.centre = point("centre");
            r.tips = readInt32(get("tips"), sub("tips"));
            r.outerRadius = number("outerRadius");
            r.innerRadius = number("innerRadius");
            r.flags = readUint32(get("flags"), sub("flags"));
            break;
        }
        default: break;
    }
}

std::vector<std::string_view> geometryKeys(int32_t type) {
    switch (type) {
        case OBJECT_POINT: return {"at"};
        case OBJECT_LINE:
        case OBJECT_RECTANGLE: return {"from", "to"};
        case OBJECT_ELLIPSE: return {"centre", "radii"};
        case OBJECT_CIRCLE: return {"centre", "radius"};
        case OBJECT_ARC:
        case OBJECT_PIE:
        case OBJECT_CHORD: return {"centre", "radius", "start", "sweep"};
        case OBJECT_PATH: return {"points", "types"};
        case OBJECT_ROUNDED_RECTANGLE: return {"centre", "halfSize", "cornerRadius"};
        case OBJECT_STAR: return {"centre", "tips", "outerRadius", "innerRadius", "flags"};
        default: return {"points"};
    }
}

void checkObjectKeys(const Json& value, const std::string& path, int32_t type) {
    for (const auto& [key, member] : value.items()) {
        if (key == "type" || key == "pen" || key == "rotation" || (key == "brush" && hasBrush(type))) continue;
        bool known = false;
        for (std::string_view name : geometryKeys(type)) known = known || key == name;
        if (!known) refuse(path + "." + key, "unknown element");
    }
}

// The pen and brush sit at their type's offsets; the kernel's records keep
// them at different places.
PenRecord* penOf(PendingObject& object) {
    switch (object.type) {
        case OBJECT_POINT: return &recordOf<PointRecord>(object).pen;
        case OBJECT_LINE: return &recordOf<LineRecord>(object).pen;
        case OBJECT_RECTANGLE: return &recordOf<RectangleRecord>(object).pen;
        case OBJECT_POLYLINE:
        case OBJECT_BEZIER: return &recordOf<PolylineRecord>(object).pen;
        case OBJECT_POLYGON: return &recordOf<PolygonRecord>(object).pen;
        case OBJECT_ELLIPSE: return &recordOf<EllipseRecord>(object).pen;
        case OBJECT_CIRCLE: return &recordOf<CircleRecord>(object).pen;
        case OBJECT_ARC: return &recordOf<ArcRecord>(object).pen;
        case OBJECT_ROUNDED_RECTANGLE: return &recordOf<RoundedRectangleRecord>(object).pen;
        case OBJECT_PIE:
        case OBJECT_CHORD: return &recordOf<ChordRecord>(object).pen;
        case OBJECT_PATH: return &recordOf<PathRecord>(object).pen;
        case OBJECT_STAR: return &recordOf<StarRecord>(object).pen;
        default: return &recordOf<PointListRecord>(object).pen;
    }
}

BrushRecord* brushOf(PendingObject& object) {
    switch (object.type) {
        case OBJECT_RECTANGLE: return &recordOf<RectangleRecord>(object).brush;
        case OBJECT_POLYGON: return &recordOf<PolygonRecord>(object).brush;
        case OBJECT_ELLIPSE: return &recordOf<EllipseRecord>(object).brush;
        case OBJECT_CIRCLE: return &recordOf<CircleRecord>(object).brush;
        case OBJECT_PIE:
        case OBJECT_CHORD: return &recordOf<ChordRecord>(object).brush;
        default: return nullptr;
    }
}

uint32_t recordSize(int32_t type) {
    switch (type) {
        case OBJECT_POINT: return sizeof(PointRecord);
        case OBJECT_LINE: return sizeof(LineRecord);
        case OBJECT_RECTANGLE: return sizeof(RectangleRecord);
        case OBJECT_POLYLINE:
        case OBJECT_BEZIER: return sizeof(PolylineRecord);
        case OBJECT_POLYGON: return sizeof(PolygonRecord);
        case OBJECT_ELLIPSE: return sizeof(EllipseRecord);
        case OBJECT_CIRCLE: return sizeof(CircleRecord);
        case OBJECT_ARC: return sizeof(ArcRecord);
        case OBJECT_ROUNDED_RECTANGLE: return sizeof(RoundedRectangleRecord);
        case OBJECT_PIE:
        case OBJECT_CHORD: return sizeof(ChordRecord);
        case OBJECT_PATH: return sizeof(PathRecord);
        case OBJECT_STAR: return sizeof(StarRecord);
        default: return sizeof(PointListRecord);
    }
}

PendingObject readObject(const Json& value, const std::string& path) {
    if (!value.is_object()) refuse(path, "expected an object");
    const Json& typeName = field(value, path, "type");
    if (!typeName.is_string()) refuse(path + ".type", "expected an object type name");
    const auto type = objectTypeFromName(typeName.get<std::string>());
    if (!type) refuse(path + ".type", "unknown object type \"" + typeName.get<std::string>() + "\"");

    PendingObject object;
    object.type = *type;
    checkObjectKeys(value, path, object.type);
    vecInitObject(object.record.data());
    auto& header = recordOf<ObjectHeader>(object);
    header.size = recordSize(object.type);
    header.type = object.type;
    readGeometry(value, path, object);
    *penOf(object) = readPen(field(value, path, "pen"), path + ".pen");
    if (BrushRecord* brush = brushOf(object)) *brush = readBrush(field(value, path, "brush"), path + ".brush");
    if (object.type == OBJECT_POLYGON) recordOf<PolygonRecord>(object).closed = 1;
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

bool hasPointArray(int32_t type) {
    switch (type) {
        case OBJECT_POLYLINE:
        case OBJECT_BEZIER:
        case OBJECT_POLYGON:
        case OBJECT_PATH:
        case OBJECT_POLYBEZIER:
        case OBJECT_CLOSED_POLYLINE: return true;
        default: return false;
    }
}

std::string addObject(DrawingRecord* drawing, PendingObject& object, const std::string& path) {
    if (hasPointArray(object.type)) {
        // Every point-array record keeps its points and count at the same offsets.
        auto& list = recordOf<PolylineRecord>(object);
        list.points = object.points.empty() ? nullptr : object.points.data();
        list.count = static_cast<int32_t>(object.points.size());
        if (object.type == OBJECT_PATH)
            recordOf<PathRecord>(object).types = object.nodeTypes.empty() ? nullptr : object.nodeTypes.data();
    }
    ObjectHandle handle{};
    int32_t r = vecAddObject(drawing, 0, object.type, object.record.data(), &handle);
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
