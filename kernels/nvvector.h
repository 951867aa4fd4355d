// The vector kernel: drawings, layers, objects, enumeration, view and painting.
#pragma once

#include "kernels/abi.h"
#include "kernels/nvimage.h"
#include "kernels/object_types.h"

#if defined(NVVECTOR_BUILD)
#define NVVECTOR_API NV_EXPORT
#else
#define NVVECTOR_API NV_IMPORT
#endif

extern "C" {

#pragma pack(push, 1)

struct RectRecord {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A drawing (973 bytes). The kernel keeps its own state behind `state`; the
// filter touches only `bounds`, `paintOption` and `loadState`.
struct DrawingRecord {
    void* state;                    // 0x000 the kernel's store; null before vecInit
    uint8_t kernelReserved0[12];
    RectRecord bounds;              // 0x010 target rectangle of the next paint, in pixels
    uint8_t kernelReserved1[0x205 - 0x020];
    int32_t paintOption;            // 0x205 1: paint without antialiasing
    uint8_t kernelReserved2[0x3B5 - 0x209];
    int32_t loadState;              // 0x3B5 set by a loader while it fills the drawing
    uint8_t kernelReserved3[973 - 0x3B9];
};

// A point of the vector kernel (28 bytes).
struct VectorPoint {
    double x;
    double y;
    double z;
    int32_t reserved;
};

// The outline of an object (64 bytes).
struct PenRecord {
    uint32_t size;      // 64
    int32_t style;
    int32_t widthA;     // in whole drawing units
    int32_t widthB;
    uint32_t colour;    // 0x00BBGGRR
    uint8_t reserved[44];
};

// The fill of an object (172 bytes).
struct BrushRecord {
    uint32_t size;      // 172
    int32_t kernelField4;
    int32_t fillStyle;  // 0 filled, 1 no fill
    uint32_t colour;    // 0x00BBGGRR
    int32_t kernelField16;
    uint8_t reserved[152];
};

// The first 32 bytes of every object record. The kernel part (from offset 8)
// is cleared by vecInitObject; the kernel keeps an object's rotation there.
struct ObjectHeader {
    uint32_t size;
    int32_t type;
    double rotation;    // degrees about the object's centre; only rectangles keep one
    uint8_t kernelReserved[16];
};

struct PointRecord {            // OBJECT_POINT
    ObjectHeader header;
    VectorPoint point;          // 32
    PenRecord pen;              // 60
};

struct LineRecord {             // OBJECT_LINE
    ObjectHeader header;
    VectorPoint start;          // 32
    VectorPoint end;            // 60
    PenRecord pen;              // 88
};

struct RectangleRecord {        // OBJECT_RECTANGLE
    ObjectHeader header;
    VectorPoint corner1;        // 32
    VectorPoint corner2;        // 60
    PenRecord pen;              // 88
    BrushRecord brush;          // 152
};

struct PolylineRecord {         // OBJECT_POLYLINE and OBJECT_BEZIER
    ObjectHeader header;
    VectorPoint* points;        // 32
    int32_t count;              // 36
    PenRecord pen;              // 40
};
using BezierRecord = PolylineRecord;

struct PolygonRecord {          // OBJECT_POLYGON
    ObjectHeader header;
    VectorPoint* points;        // 32 the caller's array until vecAddObject returns
    int32_t count;              // 36
    PenRecord pen;              // 40
    BrushRecord brush;          // 104
    int32_t closed;             // 276 always 1
};

struct EllipseRecord {          // OBJECT_ELLIPSE
    ObjectHeader header;
    VectorPoint centre;         // 32
    PenRecord pen;              // 60
    BrushRecord brush;          // 124
    double radiusX;             // 296
    double radiusY;             // 304
};

struct CircleRecord {           // OBJECT_CIRCLE
    ObjectHeader header;
    VectorPoint centre;         // 32
    PenRecord pen;              // 60
    BrushRecord brush;          // 124
    double radius;              // 296
};

struct ArcRecord {              // OBJECT_ARC
    ObjectHeader header;
    VectorPoint centre;         // 32
    PenRecord pen;              // 60
    double radius;              // 124
    double start;               // 132 degrees
    double sweep;               // 140 degrees, counter-clockwise
};

struct ChordRecord {            // OBJECT_CHORD and OBJECT_PIE
    ObjectHeader header;
    VectorPoint centre;         // 32
    PenRecord pen;              // 60
    BrushRecord brush;          // 124
    double radius;              // 296
    double start;               // 304 degrees
    double sweep;               // 312 degrees, counter-clockwise
};

struct PathRecord {             // OBJECT_PATH
    ObjectHeader header;
    VectorPoint* points;        // 32
    int32_t count;              // 36
    uint8_t* types;             // 40 one PathNodeType per point
    PenRecord pen;              // 44
};

// OBJECT_ROUNDED_RECTANGLE: an axis-aligned box centred on `centre` whose
// corners are quarter circles of `cornerRadius`; its path is lines and Beziers.
struct RoundedRectangleRecord {
    ObjectHeader header;
    VectorPoint centre;         // 32
    PenRecord pen;              // 60
    double halfWidth;           // 124
    double halfHeight;          // 132
    double cornerRadius;        // 140
};

// OBJECT_STAR: `tips` points on a circle of |outerRadius| alternating with
// points on a circle of innerRadius, the first tip on the positive X axis.
// Its path returns to the first tip only when starClosed is set in `flags`.
struct StarRecord {
    ObjectHeader header;
    VectorPoint centre;         // 32
    int32_t tips;               // 60
    uint32_t flags;             // 64
    double outerRadius;         // 68
    double innerRadius;         // 76
    PenRecord pen;              // 84
};
enum : uint32_t { starClosed = 0x20 };

// OBJECT_POLYBEZIER (a start point, then three control points per segment) and
// OBJECT_CLOSED_POLYLINE (points joined in order and back to the first).
struct PointListRecord {
    ObjectHeader header;
    VectorPoint* points;        // 32
    int32_t count;              // 36
    PenRecord pen;              // 40
};

// The description of a new layer (57 bytes).
struct LayerRecord {
    uint32_t size;              // 57
    char name[41];              // 4
    int32_t flag;               // 45
    int32_t reserved49;         // 49
    int32_t reserved53;         // 53
};

struct LayerHandle {
    int32_t layer;              // layer index plus 1; 0 for none
    int32_t reserved;
};

// Identifies one object of a drawing.
struct ObjectHandle {
    int32_t layer;              // 0 layer index
    int32_t type;               // 4 the object's type code
    int32_t index;              // 8 position in its layer
    uint8_t reserved[20];
};

struct PenDescription {
    int32_t style;              // 0
    int32_t width;              // 4 width A, whole drawing units
    int32_t widthB;             // 8
    uint32_t colour;            // 12
};

struct BrushDescription {
    int32_t style;              // 0 1 means no fill
    uint32_t colour;            // 4
    int32_t kernelField;        // 8
};

struct PathDescription {
    int32_t count;
    VectorPoint* points;
    uint8_t* types;
};

#pragma pack(pop)

NV_CHECK_SIZE(RectRecord, 16);
NV_CHECK_OFFSET(RectRecord, bottom, 12);
NV_CHECK_SIZE_32(DrawingRecord, 973);
NV_CHECK_OFFSET_32(DrawingRecord, bounds, 0x10);
NV_CHECK_OFFSET_32(DrawingRecord, paintOption, 0x205);
NV_CHECK_OFFSET_32(DrawingRecord, loadState, 0x3B5);
NV_CHECK_SIZE(VectorPoint, 28);
NV_CHECK_OFFSET(VectorPoint, z, 16);
NV_CHECK_OFFSET(VectorPoint, reserved, 24);
NV_CHECK_SIZE(PenRecord, 64);
NV_CHECK_OFFSET(PenRecord, widthA, 8);
NV_CHECK_OFFSET(PenRecord, widthB, 12);
NV_CHECK_OFFSET(PenRecord, colour, 16);
NV_CHECK_SIZE(BrushRecord, 172);
NV_CHECK_OFFSET(BrushRecord, fillStyle, 8);
NV_CHECK_OFFSET(BrushRecord, colour, 12);
NV_CHECK_OFFSET(BrushRecord, kernelField16, 16);
NV_CHECK_SIZE(ObjectHeader, 32);
NV_CHECK_OFFSET(ObjectHeader, type, 4);
NV_CHECK_SIZE(PointRecord, 124);
NV_CHECK_OFFSET(PointRecord, pen, 60);
NV_CHECK_SIZE(LineRecord, 152);
NV_CHECK_OFFSET(LineRecord, start, 32);
NV_CHECK_OFFSET(LineRecord, end, 60);
NV_CHECK_OFFSET(LineRecord, pen, 88);
NV_CHECK_SIZE(RectangleRecord, 324);
NV_CHECK_OFFSET(RectangleRecord, corner2, 60);
NV_CHECK_OFFSET(RectangleRecord, pen, 88);
NV_CHECK_OFFSET(RectangleRecord, brush, 152);
NV_CHECK_SIZE_32(PolylineRecord, 104);
NV_CHECK_OFFSET_32(PolylineRecord, count, 36);
NV_CHECK_OFFSET_32(PolylineRecord, pen, 40);
NV_CHECK_SIZE_32(PolygonRecord, 280);
NV_CHECK_OFFSET_32(PolygonRecord, points, 32);
NV_CHECK_OFFSET_32(PolygonRecord, count, 36);
NV_CHECK_OFFSET_32(PolygonRecord, pen, 40);
NV_CHECK_OFFSET_32(PolygonRecord, brush, 104);
NV_CHECK_OFFSET_32(PolygonRecord, closed, 276);
NV_CHECK_SIZE(EllipseRecord, 312);
NV_CHECK_OFFSET(EllipseRecord, pen, 60);
NV_CHECK_OFFSET(EllipseRecord, brush, 124);
NV_CHECK_OFFSET(EllipseRecord, radiusX, 296);
NV_CHECK_OFFSET(EllipseRecord, radiusY, 304);
NV_CHECK_SIZE(CircleRecord, 304);
NV_CHECK_OFFSET(CircleRecord, pen, 60);
NV_CHECK_OFFSET(CircleRecord, brush, 124);
NV_CHECK_OFFSET(CircleRecord, radius, 296);
NV_CHECK_SIZE(ArcRecord, 148);
NV_CHECK_OFFSET(ArcRecord, pen, 60);
NV_CHECK_OFFSET(ArcRecord, radius, 124);
NV_CHECK_OFFSET(ArcRecord, start, 132);
NV_CHECK_OFFSET(ArcRecord, sweep, 140);
NV_CHECK_SIZE(ChordRecord, 320);
NV_CHECK_OFFSET(ChordRecord, pen, 60);
NV_CHECK_OFFSET(ChordRecord, brush, 124);
NV_CHECK_OFFSET(ChordRecord, radius, 296);
NV_CHECK_OFFSET(ChordRecord, start, 304);
NV_CHECK_OFFSET(ChordRecord, sweep, 312);
NV_CHECK_SIZE_32(PathRecord, 108);
NV_CHECK_OFFSET_32(PathRecord, count, 36);
NV_CHECK_OFFSET_32(PathRecord, types, 40);
NV_CHECK_OFFSET_32(PathRecord, pen, 44);
NV_CHECK_SIZE(RoundedRectangleRecord, 148);
NV_CHECK_OFFSET(RoundedRectangleRecord, pen, 60);
NV_CHECK_SIZE(StarRecord, 148);
NV_CHECK_OFFSET(StarRecord, flags, 64);
NV_CHECK_OFFSET(StarRecord, outerRadius, 68);
NV_CHECK_OFFSET(StarRecord, pen, 84);
NV_CHECK_OFFSET_32(PointListRecord, pen, 40);
NV_CHECK_SIZE(LayerRecord, 57);
NV_CHECK_OFFSET(LayerRecord, name, 4);
NV_CHECK_OFFSET(LayerRecord, flag, 45);
NV_CHECK_OFFSET(LayerRecord, reserved49, 49);
NV_CHECK_OFFSET(LayerRecord, reserved53, 53);
NV_CHECK_SIZE(LayerHandle, 8);
NV_CHECK_SIZE(ObjectHandle, 32);
NV_CHECK_OFFSET(ObjectHandle, type, 4);
NV_CHECK_SIZE(PenDescription, 16);
NV_CHECK_OFFSET(PenDescription, width, 4);
NV_CHECK_OFFSET(PenDescription, colour, 12);
NV_CHECK_SIZE(BrushDescription, 12);
NV_CHECK_OFFSET(BrushDescription, colour, 4);
NV_CHECK_SIZE_32(PathDescription, 12);

// Called once per object by vecEnumObjects; a result other than 1 stops the walk.
typedef int32_t(NV_CALL* VecEnumCallback)(void* unused, ObjectHandle* object, void* user);

// Results are 1, -9 for a null or unknown drawing, handle, record or type, -1
// when memory runs out, unless said otherwise. The module passes 0 for every
// mode argument but vecPaintToSurface's, which is 1.

// Drawings.
// Gives a zeroed or fresh record an empty drawing of its own.
NVVECTOR_API int32_t NV_CALL vecInit(DrawingRecord* drawing);
// Frees what the drawing holds; the record stays its owner's.
NVVECTOR_API void NV_CALL vecFree(DrawingRecord* drawing);
// Removes every layer and object; the background colour stays.
NVVECTOR_API int32_t NV_CALL vecEmpty(DrawingRecord* drawing);
// Makes `destination` a full, independent copy of `source`; on failure it
// keeps what it held.
NVVECTOR_API int32_t NV_CALL vecCopy(DrawingRecord* destination, const DrawingRecord* source, int32_t mode);
// Readies the host's drawing for a loader to fill.
NVVECTOR_API int32_t NV_CALL vecPrepareLoad(DrawingRecord* drawing, int32_t mode);
// The drawing's background colour (0x00BBGGRR); 0 for no drawing.
NVVECTOR_API uint32_t NV_CALL vecGetBackgroundColor(const DrawingRecord* drawing);

// View and painting.
// Fits the size in `width` and `height` to the drawing's aspect ratio within
// that box unless `mode` is 1; an empty drawing keeps the size.
NVVECTOR_API int32_t NV_CALL vecFitSize(DrawingRecord* drawing, int32_t mode, int32_t* width, int32_t* height);
// Resets the view's camera.
NVVECTOR_API int32_t NV_CALL vecSetCamera(DrawingRecord* drawing, int32_t camera, int32_t mode);
// Resets the view's viewport.
NVVECTOR_API int32_t NV_CALL vecSetViewport(DrawingRecord* drawing, int32_t viewport);
// Applies the view set up by the two calls above; a vector load's result.
NVVECTOR_API int32_t NV_CALL vecApplyView(DrawingRecord* drawing, int32_t mode);
// Readies the drawing for vecPaintToSurface once `bounds` is set; `options`
// points at 8 zero bytes.
NVVECTOR_API int32_t NV_CALL vecPreparePaint(DrawingRecord* drawing, const void* options);
// Paints the whole drawing, fitted into `bounds`, onto the surface;
// antialiased unless `paintOption` is 1.
NVVECTOR_API int32_t NV_CALL vecPaintToSurface(KrnSurface* surface, DrawingRecord* drawing, int32_t mode);

// Layers.
// Adds a layer described by `layer` (its size field 57) after the others and
// identifies it in `handle` (may be null); it is not made active.
NVVECTOR_API int32_t NV_CALL vecAddLayer(DrawingRecord* drawing, const LayerRecord* layer, LayerHandle* handle,
                                         int32_t mode);
// Makes the layer of `handle` the one objects are added to.
NVVECTOR_API int32_t NV_CALL vecSetActiveLayer(DrawingRecord* drawing, const LayerHandle* handle);
// Identifies the active layer in `handle` (layer 0 for none); 1, or 0 when
// the drawing has no active layer.
NVVECTOR_API int32_t NV_CALL vecGetActiveLayer(DrawingRecord* drawing, LayerHandle* handle);

// Objects. Records are copied in by vecAddObject (point arrays included) and
// out by vecGetObject, whose copies vecFreeObject releases.
// Clears the kernel part of a record's header (from offset 8).
NVVECTOR_API int32_t NV_CALL vecInitObject(void* record);
// Adds a copy of the record of `type` to the active layer and identifies it in
// `handle` (may be null); -13 when no layer is active.
NVVECTOR_API int32_t NV_CALL vecAddObject(DrawingRecord* drawing, int32_t mode, int32_t type, const void* record,
                                          ObjectHandle* handle);
// Turns the object by `rotation->z` degrees counter-clockwise about `centre`
// (null: the object's own centre).
NVVECTOR_API int32_t NV_CALL vecRotateObject(DrawingRecord* drawing, const VectorPoint* rotation,
                                             const ObjectHandle* handle, const VectorPoint* centre, int32_t mode);
// Calls `callback` for every object, layers in creation order and objects in
// insertion order; the first callback result other than 1 ends the walk and
// is returned.
NVVECTOR_API int32_t NV_CALL vecEnumObjects(DrawingRecord* drawing, VecEnumCallback callback, void* user,
                                            int32_t mode);
// Copies the object's record into `record`, which must hold a record of its
// type (pies and chords read as one another), with point arrays of its own.
NVVECTOR_API int32_t NV_CALL vecGetObject(DrawingRecord* drawing, const ObjectHandle* handle, int32_t type,
                                          void* record);
// Replaces the object's record with a copy of `record`, of the object's type.
NVVECTOR_API int32_t NV_CALL vecSetObject(DrawingRecord* drawing, const ObjectHandle* handle, int32_t type,
                                          const void* record);
// Frees the point arrays of a record that vecGetObject filled.
NVVECTOR_API void NV_CALL vecFreeObject(int32_t type, void* record);
// Describes a pen record: style, widths and colour.
NVVECTOR_API int32_t NV_CALL vecGetObjectPen(const PenRecord* pen, PenDescription* description);
// Describes a brush record: fill style and colour.
NVVECTOR_API int32_t NV_CALL vecGetObjectBrush(const BrushRecord* brush, BrushDescription* description);

// Paths.
// The outline of a rounded rectangle or star as a path the kernel keeps until
// the object changes or the drawing is freed; null for other objects.
NVVECTOR_API PathDescription* NV_CALL vecGetObjectPath(DrawingRecord* drawing, const ObjectHandle* handle);
// The path of a polybezier or closed polyline record, the caller's to free
// with vecFreePath.
NVVECTOR_API int32_t NV_CALL vecObjectToPath(const void* record, PathDescription* path);
// Frees the arrays of a path of vecObjectToPath and clears it.
NVVECTOR_API void NV_CALL vecFreePath(PathDescription* path);
// Copies one point.
NVVECTOR_API void NV_CALL vecCopyPoint(VectorPoint* destination, const VectorPoint* source);

}  // extern "C"
