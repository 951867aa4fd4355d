// The drawing JSON written straight to a file as the objects are enumerated.
// Numbers go through nlohmann's own formatting of doubles, so the text is the
// one its serializer gives for the whole document.
#include "host/gerbertool/drawing_json_stream.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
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

// Record fields are packed and may be misaligned: each is copied out before
// it is printed, never bound to a reference.
void point(JsonWriter& w, const VectorPoint& p) {
    const double x = p.x, y = p.y;
    w.raw("[");
    w.number(x);
    w.raw(",");
    w.number(y);
    w.raw("]");
}

void key(JsonWriter& w, std::string_view name) {
    w.raw(",\"");
    w.raw(name);
    w.raw("\":");
}

// Prints an object's fields as they are handed over.
struct ObjectPrinter {
    JsonWriter& w;

    void field(const GeometryField& field, const unsigned char* record) {
        key(w, field.key);
        switch (field.kind) {
            case FieldKind::point: point(w, recordField<VectorPoint>(record, field.offset)); break;
            case FieldKind::pair:
                w.raw("[");
                w.number(recordField<double>(record, field.offset));
                w.raw(",");
                w.number(recordField<double>(record, field.offset + sizeof(double)));
                w.raw("]");
                break;
            case FieldKind::number: w.number(recordField<double>(record, field.offset)); break;
            case FieldKind::integer: w.number(recordField<int32_t>(record, field.offset)); break;
            case FieldKind::unsignedInteger: w.number(recordField<uint32_t>(record, field.offset)); break;
            case FieldKind::points: {
                const auto* list = recordField<const VectorPoint*>(record, field.offset);
                const auto count = recordField<int32_t>(record, recordCountOffset);
                w.raw("[");
                for (int32_t i = 0; i < count && list; ++i) {
                    if (i) w.raw(",");
                    point(w, list[i]);
                }
                w.raw("]");
                break;
            }
            case FieldKind::nodeTypes: {
                const auto* types = recordField<const uint8_t*>(record, field.offset);
                const auto count = recordField<int32_t>(record, recordCountOffset);
                w.raw("[");
                for (int32_t i = 0; i < count && types; ++i) {
                    if (i) w.raw(",");
                    w.number(types[i]);
                }
                w.raw("]");
                break;
            }
        }
    }

    void pen(const PenRecord& p) {
        const int32_t style = p.style, widthA = p.widthA, widthB = p.widthB;
        const uint32_t colour = p.colour;
        w.raw(",\"pen\":{\"style\":");
        w.number(style);
        w.raw(",\"width\":[");
        w.number(widthA);
        w.raw(",");
        w.number(widthB);
        w.raw("]");
        key(w, "colour");
        w.number(colour);
        w.raw("}");
    }

    void brush(const BrushRecord& b) {
        const int32_t style = b.fillStyle;
        const uint32_t colour = b.colour;
        w.raw(",\"brush\":{\"style\":");
        w.number(style);
        key(w, "colour");
        w.number(colour);
        w.raw("}");
    }

    void rotation(double degrees) {
        key(w, "rotation");
        w.number(degrees);
    }
};

// One object, as drawingToJson describes it: an object the kernel cannot give
// back is described by its type alone.
void printObject(JsonWriter& w, DrawingRecord* drawing, const ObjectHandle& handle) {
    w.raw("{\"type\":");
    if (const ObjectTypeInfo* info = objectTypeInfo(handle.type)) {
        w.raw("\"");
        w.raw(info->name);
        w.raw("\"");
    } else {
        w.string(std::to_string(handle.type));
    }
    ObjectPrinter printer{w};
    readObjectFields(drawing, handle, printer);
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
