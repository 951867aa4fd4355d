// Object records and the emitters that hand them to the vector kernel: pens,
// brushes, the colour rule and the lazily created layers.
#include <cmath>
#include <cstring>

#include "builder/shapes.h"
#include "builder/truncate.h"
#include "kernels/result_codes.h"
#include "kernels/nvvector.h"
#include "kernels/object_types.h"

namespace {

constexpr uint32_t darkColourOffset = 200;  // added to the background's low byte
constexpr uint32_t lowByte = 0xFF;
constexpr int32_t layerFlag = 1;
constexpr int32_t polygonClosed = 1;
constexpr int32_t addLayerMode = 4;
constexpr int32_t addObjectMode = 0;
constexpr int32_t rotateMode = 1;
constexpr double noWidth = 0.0;             // the width of pens of filled shapes
constexpr double hairlineWidth = 0.001;     // inches a hairline stands for
constexpr char layerName[] = "Layer1";

// The colour of a pen or brush: 0 for clear shapes; for dark ones a colour
// whose low byte always differs from the background's.
uint32_t flagColour(DrawingRecord* drawing, int32_t flag) {
    if (flag == 0) return 0;
    return ((vecGetBackgroundColor(drawing) & lowByte) + darkColourOffset) & lowByte;
}

// A pen of the widths in inches. The kernel's pen holds whole inches: this is
// the one place where a width is cut to them, toward zero (a width beyond the
// 32-bit range, or not a number, gives INT32_MIN). A pen holds a width exactly
// when it is a whole number of inches.
void makePen(DrawingRecord* drawing, PenRecord* pen, double widthA, double widthB, int32_t flag) {
    std::memset(pen, 0, sizeof(PenRecord));
    pen->size = sizeof(PenRecord);
    pen->style = 0;
    pen->widthA = truncToInt32(widthA);
    pen->widthB = truncToInt32(widthB);
    pen->colour = flagColour(drawing, flag);
}

}  // namespace

bool penHoldsWidth(double width) { return !(width > hairlineWidth) || width == std::floor(width); }

namespace {

// A solid brush.
void makeBrush(DrawingRecord* drawing, BrushRecord* brush, int32_t flag) {
    std::memset(brush, 0, sizeof(BrushRecord));
    brush->size = sizeof(BrushRecord);
    brush->fillStyle = 0;
    brush->colour = flagColour(drawing, flag);
}

void beginRecord(void* record, uint32_t size, ObjectType type) {
    std::memset(record, 0, size);
    vecInitObject(record);
    auto* header = static_cast<ObjectHeader*>(record);
    header->size = size;
    header->type = type;
}

VectorPoint makePoint(double x, double y) {
    VectorPoint point = {};
    point.x = x;
    point.y = y;
    return point;
}

// Adds the record to the active layer, creating a layer first when the
// drawing has none; handle may be null for objects that are never rotated.
int32_t addToActiveLayer(DrawingRecord* drawing, ObjectType type, const void* record, ObjectHandle* handle) {
    LayerHandle layer = {};
    if (vecGetActiveLayer(drawing, &layer) != resultOk) {
        const int32_t created = createActiveLayer(drawing);
        if (created != resultOk) return created;
    }
    return vecAddObject(drawing, addObjectMode, type, record, handle);
}

// Rotates a just added object. -0.0 compares equal to 0.0 and is not rotated.
int32_t rotateAdded(DrawingRecord* drawing, int32_t added, const ObjectHandle* handle, double rotation) {
    if (rotation == 0.0 || added != resultOk) return added;
    VectorPoint angle = {};
    angle.z = rotation;
    return vecRotateObject(drawing, &angle, handle, nullptr, rotateMode);
}

}  // namespace

int32_t darkFlag(int32_t operation, int32_t layerPolarity, int32_t imagePolarity) {
    // A negative image turns every colour over: in its dark field the file's
    // dark shapes are clear and its clear ones dark.
    const int32_t base = (layerPolarity == 0) == (imagePolarity == 0) ? 1 : 0;
    if (operation == exposedByDraw || operation == exposedByFlash) return base;
    return 1 - base;
}

int32_t shapeFlag(const BuildState* builder, int32_t operation) {
    return darkFlag(operation, builder->layerPolarity, builder->imagePolarity);
}

int32_t createActiveLayer(DrawingRecord* drawing) {
    LayerRecord layer = {};
    layer.size = sizeof(LayerRecord);
    std::memcpy(layer.name, layerName, sizeof(layerName));
    layer.flag = layerFlag;
    LayerHandle handle = {};
    const int32_t added = vecAddLayer(drawing, &layer, &handle, addLayerMode);
    if (added != resultOk) return added;
    vecSetActiveLayer(drawing, &handle);
    return resultOk;
}

int32_t addLine(DrawingRecord* drawing, double x1, double y1, double x2, double y2, double widthA, double widthB,
                int32_t flag) {
    LineRecord line;
    beginRecord(&line, sizeof(line), OBJECT_LINE);
    makePen(drawing, &line.pen, widthA, widthB, flag);
    line.start = makePoint(x1, y1);
    line.end = makePoint(x2, y2);
    return addToActiveLayer(drawing, OBJECT_LINE, &line, nullptr);
}

int32_t addRectangle(DrawingRecord* drawing, double x1, double y1, double x2, double y2, double rotation,
                     int32_t flag) {
    RectangleRecord rectangle;
    beginRecord(&rectangle, sizeof(rectangle), OBJECT_RECTANGLE);
    makePen(drawing, &rectangle.pen, noWidth, noWidth, flag);
    makeBrush(drawing, &rectangle.brush, flag);
    rectangle.corner1 = makePoint(x1, y1);
    rectangle.corner2 = makePoint(x2, y2);
    ObjectHandle handle = {};
    const int32_t added = addToActiveLayer(drawing, OBJECT_RECTANGLE, &rectangle, &handle);
    return rotateAdded(drawing, added, &handle, rotation);
}

int32_t addPolygon(DrawingRecord* drawing, VectorPoint* points, int32_t count, int32_t flag) {
    PolygonRecord polygon;
    beginRecord(&polygon, sizeof(polygon), OBJECT_POLYGON);
    makePen(drawing, &polygon.pen, noWidth, noWidth, flag);
    makeBrush(drawing, &polygon.brush, flag);
    polygon.points = points;
    polygon.count = count;
    polygon.closed = polygonClosed;
    return addToActiveLayer(drawing, OBJECT_POLYGON, &polygon, nullptr);
}

int32_t addCircle(DrawingRecord* drawing, double cx, double cy, double radius, int32_t flag) {
    CircleRecord circle;
    beginRecord(&circle, sizeof(circle), OBJECT_CIRCLE);
    makePen(drawing, &circle.pen, noWidth, noWidth, flag);
    makeBrush(drawing, &circle.brush, flag);
    circle.centre = makePoint(cx, cy);
    circle.radius = radius;
    return addToActiveLayer(drawing, OBJECT_CIRCLE, &circle, nullptr);
}

int32_t addArc(DrawingRecord* drawing, double cx, double cy, double radius, double start, double sweep,
               double widthA, double widthB, int32_t flag) {
    ArcRecord arc;
    beginRecord(&arc, sizeof(arc), OBJECT_ARC);
    makePen(drawing, &arc.pen, widthA, widthB, flag);
    arc.centre = makePoint(cx, cy);
    arc.radius = radius;
    arc.start = start;
    arc.sweep = sweep;
    return addToActiveLayer(drawing, OBJECT_ARC, &arc, nullptr);
}

int32_t addChord(DrawingRecord* drawing, double cx, double cy, double radius, double start, double sweep,
                 int32_t flag) {
    ChordRecord chord;
    beginRecord(&chord, sizeof(chord), OBJECT_CHORD);
    makePen(drawing, &chord.pen, noWidth, noWidth, flag);
    makeBrush(drawing, &chord.brush, flag);
    chord.centre = makePoint(cx, cy);
    chord.radius = radius;
    chord.start = start;
    chord.sweep = sweep;
    return addToActiveLayer(drawing, OBJECT_CHORD, &chord, nullptr);
}
