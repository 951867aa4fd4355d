// The drawing JSON written straight to a file as the objects are enumerated.
// Numbers go through nlohmann's own formatting of doubles, so the text is the
// one its serializer gives for the whole document.
#include "host/gerbertool/drawing_json_stream.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/gerbertool/drawing_json.h"
#include "host/nvvector/nvvector_host.h"

namespace {

constexpr size_t flushThreshold = size_t{1} << 18;

// Collects text and hands it to the file in large writes.
class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out) : out_(out) { text_.reserve(flushThreshold + 4096); }

    void raw(std::string_view text) {
        text_.append(text);
        if (text_.size() >= flushThreshold) flush();
    }

    template <typename T>
    void number(T value) {
        char buffer[64];
        char* end;
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value)) return raw("null");
            end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value));
        } else {
            end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        }
        raw(std::string_view(buffer, static_cast<size_t>(end - buffer)));
    }

    // A JSON string with nlohmann's escaping.
    void string(std::string_view text) { raw(nlohmann::json(std::string(text)).dump()); }

    bool flush() {
        if (!text_.empty() && std::fwrite(text_.data(), 1, text_.size(), out_) != text_.size()) failed_ = true;
        text_.clear();
        return !failed_;
    }

private:
    std::FILE* out_;
    std::string text_;
    bool failed_ = false;
};

// Record fields are packed and may be misaligned: they are read by value,
// never bound to a reference.
template <typename T>
T val(T value) {
    return value;
}

void point(JsonWriter& w, const VectorPoint& p) {
    w.raw("[");
    w.number(val(p.x));
    w.raw(",");
    w.number(val(p.y));
    w.raw("]");
}

void points(JsonWriter& w, const VectorPoint* list, int32_t count) {
    w.raw("[");
    for (int32_t i = 0; i < count && list; ++i) {
        if (i) w.raw(",");
        point(w, list[i]);
    }
    w.raw("]");
}

template <typename T>
void field(JsonWriter& w, std::string_view key, T value) {
    w.raw(",\"");
    w.raw(key);
    w.raw("\":");
    w.number(value);
}

void key(JsonWriter& w, std::string_view name) {
    w.raw(",\"");
    w.raw(name);
    w.raw("\":");
}

void pen(JsonWriter& w, const PenRecord& p) {
    w.raw(",\"pen\":{\"style\":");
    w.number(val(p.style));
    w.raw(",\"width\":[");
    w.number(val(p.widthA));
    w.raw(",");
    w.number(val(p.widthB));
    w.raw("]");
    field(w, "colour", val(p.colour));
    w.raw("}");
}

void brush(JsonWriter& w, const BrushRecord& b) {
    w.raw(",\"brush\":{\"style\":");
    w.number(val(b.fillStyle));
    field(w, "colour", val(b.colour));
    w.raw("}");
}

void pair(JsonWriter& w, std::string_view name, double a, double b) {
    key(w, name);
    w.raw("[");
    w.number(a);
    w.raw(",");
    w.number(b);
    w.raw("]");
}

// One object, as drawingToJson describes it: an object the kernel cannot give
// back is described by its type alone.
void printObject(JsonWriter& w, DrawingRecord* drawing, const ObjectHandle& handle) {
    const int32_t type = handle.type;
    const int32_t readAs = type == OBJECT_CHORD ? OBJECT_PIE : type;
    w.raw("{\"type\":");
    if (auto name = objectTypeName(type)) {
        w.raw("\"");
        w.raw(*name);
        w.raw("\"");
    } else {
        w.string(std::to_string(type));
    }
    alignas(8) unsigned char buffer[512] = {};
    if (vecGetObject(drawing, &handle, readAs, buffer) != 1) return w.raw("}");
    ObjectHeader header;
    std::memcpy(&header, buffer, sizeof header);
    switch (type) {
        case OBJECT_POINT: {
            const auto& r = *reinterpret_cast<const PointRecord*>(buffer);
            key(w, "at");
            point(w, val(r.point));
            pen(w, val(r.pen));
            break;
        }
        case OBJECT_LINE: {
            const auto& r = *reinterpret_cast<const LineRecord*>(buffer);
            key(w, "from");
            point(w, val(r.start));
            key(w, "to");
            point(w, val(r.end));
            pen(w, val(r.pen));
            break;
        }
        case OBJECT_RECTANGLE: {
            const auto& r = *reinterpret_cast<const RectangleRecord*>(buffer);
            key(w, "from");
            point(w, val(r.corner1));
            key(w, "to");
            point(w, val(r.corner2));
            pen(w, val(r.pen));
            brush(w, val(r.brush));
            break;
        }
        case OBJECT_POLYLINE:
        case OBJECT_BEZIER: {
            const auto& r = *reinterpret_cast<const PolylineRecord*>(buffer);
            key(w, "points");
            points(w, val(r.points), val(r.count));
            pen(w, val(r.pen));
            break;
        }
        case OBJECT_POLYGON: {
            const auto& r = *reinterpret_cast<const PolygonRecord*>(buffer);
            key(w, "points");
            points(w, val(r.points), val(r.count));
            pen(w, val(r.pen));
            brush(w, val(r.brush));
            break;
        }
        case OBJECT_ELLIPSE: {
            const auto& r = *reinterpret_cast<const EllipseRecord*>(buffer);
            key(w, "centre");
            point(w, val(r.centre));
            pair(w, "radii", val(r.radiusX), val(r.radiusY));
            pen(w, val(r.pen));
            brush(w, val(r.brush));
            break;
        }
        case OBJECT_CIRCLE: {
            const auto& r = *reinterpret_cast<const CircleRecord*>(buffer);
            key(w, "centre");
            point(w, val(r.centre));
            field(w, "radius", val(r.radius));
            pen(w, val(r.pen));
            brush(w, val(r.brush));
            break;
        }
        case OBJECT_ARC: {
            const auto& r = *reinterpret_cast<const ArcRecord*>(buffer);
            key(w, "centre");
            point(w, val(r.centre));
            field(w, "radius", val(r.radius));
            field(w, "start", val(r.start));
            field(w, "sweep", val(r.sweep));
            pen(w, val(r.pen));
            break;
        }
        case OBJECT_PIE:
        case OBJECT_CHORD: {
            const auto& r = *reinterpret_cast<const ChordRecord*>(buffer);
            key(w, "centre");
            point(w, val(r.centre));
            field(w, "radius", val(r.radius));
            field(w, "start", val(r.start));
            field(w, "sweep", val(r.sweep));
            pen(w, val(r.pen));
            brush(w, val(r.brush));
            break;
        }
        case OBJECT_PATH: {
            const auto& r = *reinterpret_cast<const PathRecord*>(buffer);
            key(w, "points");
            points(w, val(r.points), val(r.count));
            key(w, "types");
            w.raw("[");
            for (int32_t i = 0; i < val(r.count) && val(r.types); ++i) {
                if (i) w.raw(",");
                w.number(val(r.types)[i]);
            }
            w.raw("]");
            pen(w, val(r.pen));
            break;
        }
        case OBJECT_ROUNDED_RECTANGLE: {
            const auto& r = *reinterpret_cast<const RoundedRectangleRecord*>(buffer);
            key(w, "centre");
            point(w, val(r.centre));
            pair(w, "halfSize", val(r.halfWidth), val(r.halfHeight));
            field(w, "cornerRadius", val(r.cornerRadius));
            pen(w, val(r.pen));
            break;
        }
        case OBJECT_STAR: {
            const auto& r = *reinterpret_cast<const StarRecord*>(buffer);
            key(w, "centre");
            point(w, val(r.centre));
            field(w, "tips", val(r.tips));
            field(w, "outerRadius", val(r.outerRadius));
            field(w, "innerRadius", val(r.innerRadius));
            field(w, "flags", val(r.flags));
            pen(w, val(r.pen));
            break;
        }
        case OBJECT_POLYBEZIER:
        case OBJECT_CLOSED_POLYLINE: {
            const auto& r = *reinterpret_cast<const PointListRecord*>(buffer);
            key(w, "points");
            points(w, val(r.points), val(r.count));
            pen(w, val(r.pen));
            break;
        }
        default: break;
    }
    if (val(header.rotation) != 0.0) field(w, "rotation", val(header.rotation));
    vecFreeObject(readAs, buffer);
    w.raw("}");
}

// The kernel enumerates layer by layer, so each layer's array is opened when
// its first object (or a later layer's) arrives and closed before the next.
struct Printer {
    JsonWriter& w;
    DrawingRecord* drawing;
    int32_t layerCount;
    int32_t open = -1;          // the layer whose object array is open
    bool firstObject = true;

    void openLayersUpTo(int32_t layer) {
        while (open < layer) {
            if (open >= 0) w.raw("]}");
            ++open;
            if (open > 0) w.raw(",");
            const char* name = vecGetLayerName(drawing, open);
            w.raw("{\"name\":");
            w.string(name ? name : "");
            w.raw(",\"objects\":[");
            firstObject = true;
        }
    }
};

int32_t NV_CALL printOne(void*, ObjectHandle* handle, void* user) {
    auto* printer = static_cast<Printer*>(user);
    if (handle->layer < printer->open || handle->layer >= printer->layerCount) return 1;
    printer->openLayersUpTo(handle->layer);
    if (!printer->firstObject) printer->w.raw(",");
    printer->firstObject = false;
    printObject(printer->w, printer->drawing, *handle);
    return 1;
}

}  // namespace

bool printDrawingJson(DrawingRecord* drawing, int32_t result, std::FILE* out) {
    JsonWriter w(out);
    w.raw("{\"result\":");
    w.number(result);
    w.raw(",\"background\":");
    w.number(vecGetBackgroundColor(drawing));
    w.raw(",\"layers\":[");
    Printer printer{w, drawing, vecGetLayerCount(drawing)};
    vecEnumObjects(drawing, printOne, &printer, 0);
    printer.openLayersUpTo(printer.layerCount - 1);
    if (printer.open >= 0) w.raw("]}");
    w.raw("]}\n");
    return w.flush() && std::fflush(out) == 0;
}
