// Paints the objects of a drawing with cairo.
//
// Objects that follow one another with the same colour and pen share one
// cairo path, filled and stroked once: with a single opaque colour the order
// of painting among them cannot change the result, and cairo rasterises one
// long path far faster than many short ones. An object whose fill needs the
// even-odd rule, or whose brush and pen colours differ, is painted on its own.
#include "host/nvvector/painter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "host/nvvector/geometry.h"
#include "host/nvvector/store.h"
#include "kernels/object_types.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radiansPerDegree = pi / 180.0;
constexpr double fullTurnDegrees = 360.0;
constexpr int32_t brushFilled = 0;

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool finite(const VectorPoint& p) { return finite({p.x, p.y}); }

bool finite(const VectorPoint* points, int32_t count) {
    if (!points) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!finite(points[i])) return false;
    return true;
}

struct Point {
    double x;
    double y;
};

// Rotates (x, y), given relative to the centre, counter-clockwise by the
// angle whose cosine and sine are c and s.
Point placeRotated(const VectorPoint& centre, double x, double y, double c, double s) {
    return {centre.x + x * c - y * s, centre.y + x * s + y * c};
}

// How one object is painted.
struct Style {
    bool filled;            // filled with the brush before the outline is stroked
    uint32_t brushColour;   // 0x00BBGGRR
    uint32_t penColour;
    int32_t penWidth;       // drawing units; 0 is a one-pixel hairline
    bool evenOdd;           // the fill needs the even-odd rule
};

Style outlineStyle(const PenRecord& pen) { return {false, 0, pen.colour, pen.widthA, false}; }

Style shapeStyle(const PenRecord& pen, const BrushRecord& brush, bool evenOdd = false) {
    return {brush.fillStyle == brushFilled, brush.colour, pen.colour, pen.widthA, evenOdd};
}

// Path builders. Each starts a sub-path of its own so that objects sharing a
// path stay apart; closed shapes of a shared fill all run counter-clockwise
// in drawing units, so that under the winding rule overlaps add up instead of
// cancelling.

void appendDot(cairo_t* cr, const VectorPoint& p) {
    // A segment of no length: round caps make it a dot of the pen's width.
    cairo_move_to(cr, p.x, p.y);
    cairo_line_to(cr, p.x, p.y);
}

void appendLine(cairo_t* cr, const VectorPoint& from, const VectorPoint& to) {
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
}

void appendPoints(cairo_t* cr, const VectorPoint* points, int32_t count, bool close) {
    if (count == 1) {
        appendDot(cr, points[0]);
        return;
    }
    cairo_move_to(cr, points[0].x, points[0].y);
    for (int32_t i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
    if (close) cairo_close_path(cr);
}

void appendBox(cairo_t* cr, const VectorPoint& centre, double halfWidth, double halfHeight, double rotation) {
    const nvvector::SinCos turn = nvvector::sinCosDegrees(rotation);
    const double c = turn.cos;
    const double s = turn.sin;
    const Point corners[] = {placeRotated(centre, -halfWidth, -halfHeight, c, s),
                             placeRotated(centre, halfWidth, -halfHeight, c, s),
                             placeRotated(centre, halfWidth, halfHeight, c, s),
                             placeRotated(centre, -halfWidth, halfHeight, c, s)};
    cairo_move_to(cr, corners[0].x, corners[0].y);
    for (int i = 1; i < 4; ++i) cairo_line_to(cr, corners[i].x, corners[i].y);
    cairo_close_path(cr);
}

void appendRectangle(cairo_t* cr, const RectangleRecord& r) {
    VectorPoint centre = {};
    centre.x = (r.corner1.x + r.corner2.x) / 2;
    centre.y = (r.corner1.y + r.corner2.y) / 2;
    appendBox(cr, centre, std::abs(r.corner2.x - r.corner1.x) / 2, std::abs(r.corner2.y - r.corner1.y) / 2,
              r.header.rotation);
}

// An arc of the circle, counter-clockwise whatever the sign of the sweep.
void appendArcPositive(cairo_t* cr, const VectorPoint& centre, double radius, double start, double sweep) {
    sweep = std::clamp(sweep, -fullTurnDegrees, fullTurnDegrees);
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    cairo_arc(cr, centre.x, centre.y, std::abs(radius), start * radiansPerDegree, (start + sweep) * radiansPerDegree);
}

void appendCircle(cairo_t* cr, const VectorPoint& centre, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, std::abs(radius), 0, 2 * pi);
    cairo_close_path(cr);
}

void appendEllipse(cairo_t* cr, const EllipseRecord& e) {
    const double rx = std::abs(e.radiusX);
    const double ry = std::abs(e.radiusY);
    if (rx == 0 || ry == 0) {
        // A flat ellipse is its major axis; cairo cannot scale by zero.
        appendBox(cr, e.centre, rx, ry, e.header.rotation);
        return;
    }
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_translate(cr, e.centre.x, e.centre.y);
    cairo_rotate(cr, e.header.rotation * radiansPerDegree);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_close_path(cr);
    cairo_set_matrix(cr, &saved);
}

void appendArc(cairo_t* cr, const ArcRecord& a) {
    cairo_new_sub_path(cr);
    const double sweep = std::clamp(a.sweep, -fullTurnDegrees, fullTurnDegrees);
    const double from = a.start * radiansPerDegree;
    const double to = (a.start + sweep) * radiansPerDegree;
    if (sweep >= 0)
        cairo_arc(cr, a.centre.x, a.centre.y, std::abs(a.radius), from, to);
    else
        cairo_arc_negative(cr, a.centre.x, a.centre.y, std::abs(a.radius), from, to);
}

// A chord is the segment between the arc and the line joining its ends; a
// pie is the sector between the arc and the centre.
void appendChordOrPie(cairo_t* cr, const ChordRecord& c, bool pie) {
    if (pie)
        cairo_move_to(cr, c.centre.x, c.centre.y);
    else
        cairo_new_sub_path(cr);
    appendArcPositive(cr, c.centre, c.radius, c.start, c.sweep);
    cairo_close_path(cr);
}

// A start point followed by three control points for each cubic segment;
// points that do not complete a segment are left out.
void appendBeziers(cairo_t* cr, const VectorPoint* points, int32_t count) {
    cairo_move_to(cr, points[0].x, points[0].y);
    for (int32_t i = 1; i + 2 < count; i += 3)
        cairo_curve_to(cr, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                       points[i + 2].y);
}

// Move, line and Bezier nodes; the close bit on a node closes the figure once
// the node's segment is drawn. A Bezier node takes the two points after it as
// its further control points, and the close bit of the last of the three.
void appendPath(cairo_t* cr, const VectorPoint* points, const uint8_t* types, int32_t count) {
    constexpr uint8_t closeBit = 1;
    bool started = false;
    for (int32_t i = 0; i < count;) {
        const uint8_t node = types[i];
        const uint8_t kind = node & ~closeBit;
        const VectorPoint& p = points[i];
        // A path that does not open with a move starts at its first point.
        if (kind == PATH_MOVE_TO || !started) {
            cairo_move_to(cr, p.x, p.y);
            started = true;
            i += 1;
            continue;
        }
        if (kind == PATH_BEZIER_TO && i + 2 < count) {
            cairo_curve_to(cr, p.x, p.y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
            if (types[i + 2] & closeBit) cairo_close_path(cr);
            i += 3;
            continue;
        }
        // Line nodes, and any other node, go straight to their point.
        cairo_line_to(cr, p.x, p.y);
        if (node & closeBit) cairo_close_path(cr);
        i += 1;
    }
}

class Painter {
public:
    Painter(cairo_t* cr, double pixel) : cr_(cr), pixel_(pixel) {}

    // Paints one stored object; unknown types and objects with unusable
    // numbers are skipped.
    void paintObject(const nvvector::ObjectView& object);

    // Paints what the shared path holds.
    void flush() {
        if (!pending_) return;
        pending_ = false;
        if (batch_.filled) {
            setFillRule(CAIRO_FILL_RULE_WINDING);
            setColour(batch_.brushColour);
            cairo_fill_preserve(cr_);
        }
        setColour(batch_.penColour);
        setPenWidth(batch_.penWidth);
        cairo_stroke(cr_);
    }

private:
    // Rounded rectangles and stars are painted along the outline the kernel
    // gives them, so that painting and the kernel's paths agree.
    void paintOutline(const PenRecord& pen) {
        const PathDescription& path = outline_.description;
        paint(outlineStyle(pen), [&] { appendPath(cr_, path.points, path.types, path.count); });
    }

    template <typename Build>
    void paint(const Style& style, Build&& build) {
        const bool alone = style.filled && (style.evenOdd || style.brushColour != style.penColour);
        if (pending_ && (alone || !sharesPath(style))) flush();
        if (alone) {
            build();
            setFillRule(style.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setColour(style.brushColour);
            cairo_fill_preserve(cr_);
            setColour(style.penColour);
            setPenWidth(style.penWidth);
            cairo_stroke(cr_);
            return;
        }
        if (!pending_) {
            batch_ = style;
            pending_ = true;
        }
        build();
    }

    bool sharesPath(const Style& style) const {
        return style.filled == batch_.filled && style.penColour == batch_.penColour &&
               style.penWidth == batch_.penWidth && (!style.filled || style.brushColour == batch_.brushColour);
    }

    void setColour(uint32_t colour) {
        if (colourSet_ && colour == colour_) return;
        colourSet_ = true;
        colour_ = colour;
        cairo_set_source_rgb(cr_, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                             ((colour >> 16) & 0xFF) / 255.0);
    }

    // A pen is never narrower than one pixel, so that thin pens stay visible.
    void setPenWidth(int32_t width) {
        const double userWidth = std::max(std::abs(static_cast<double>(width)), pixel_);
        if (userWidth == lineWidth_) return;
        lineWidth_ = userWidth;
        cairo_set_line_width(cr_, userWidth);
    }

    void setFillRule(cairo_fill_rule_t rule) {
        if (rule == fillRule_) return;
        fillRule_ = rule;
        cairo_set_fill_rule(cr_, rule);
    }

    cairo_t* cr_;
    double pixel_;  // one device unit in drawing units
    bool pending_ = false;
    Style batch_ = {};
    bool colourSet_ = false;
    uint32_t colour_ = 0;
    double lineWidth_ = -1;
    cairo_fill_rule_t fillRule_ = CAIRO_FILL_RULE_WINDING;
    nvvector::CachedPath outline_;
};

void Painter::paintObject(const nvvector::ObjectView& object) {
    using nvvector::loadRecord;
    cairo_t* cr = cr_;
    const unsigned char* bytes = object.record;
    switch (object.type) {
        case OBJECT_POINT: {
            const auto r = loadRecord<PointRecord>(bytes);
            if (finite(r.point)) paint(outlineStyle(r.pen), [&] { appendDot(cr, r.point); });
            break;
        }
        case OBJECT_LINE: {
            const auto r = loadRecord<LineRecord>(bytes);
            if (finite(r.start) && finite(r.end)) paint(outlineStyle(r.pen), [&] { appendLine(cr, r.start, r.end); });
            break;
        }
        case OBJECT_RECTANGLE: {
            const auto r = loadRecord<RectangleRecord>(bytes);
            if (finite(r.corner1) && finite(r.corner2) && finite({r.header.rotation}))
                paint(shapeStyle(r.pen, r.brush), [&] { appendRectangle(cr, r); });
            break;
        }
        case OBJECT_POLYLINE:
        case OBJECT_BEZIER:
        case OBJECT_POLYBEZIER:
        case OBJECT_CLOSED_POLYLINE: {
            const auto r = loadRecord<PolylineRecord>(bytes);
            if (object.count <= 0 || !finite(object.points, object.count)) break;
            const bool curves = object.type == OBJECT_BEZIER || object.type == OBJECT_POLYBEZIER;
            const bool close = object.type == OBJECT_CLOSED_POLYLINE;
            paint(outlineStyle(r.pen), [&] {
                if (curves)
                    appendBeziers(cr, object.points, object.count);
                else
                    appendPoints(cr, object.points, object.count, close);
            });
            break;
        }
        case OBJECT_POLYGON: {
            const auto r = loadRecord<PolygonRecord>(bytes);
            if (object.count > 0 && finite(object.points, object.count))
                paint(shapeStyle(r.pen, r.brush, true), [&] { appendPoints(cr, object.points, object.count, true); });
            break;
        }
        case OBJECT_ELLIPSE: {
            const auto r = loadRecord<EllipseRecord>(bytes);
            if (finite(r.centre) && finite({r.radiusX, r.radiusY, r.header.rotation}))
                paint(shapeStyle(r.pen, r.brush), [&] { appendEllipse(cr, r); });
            break;
        }
        case OBJECT_CIRCLE: {
            const auto r = loadRecord<CircleRecord>(bytes);
            if (finite(r.centre) && finite({r.radius}))
                paint(shapeStyle(r.pen, r.brush), [&] { appendCircle(cr, r.centre, r.radius); });
            break;
        }
        case OBJECT_ARC: {
            const auto r = loadRecord<ArcRecord>(bytes);
            if (finite(r.centre) && finite({r.radius, r.start, r.sweep}))
                paint(outlineStyle(r.pen), [&] { appendArc(cr, r); });
            break;
        }
        case OBJECT_PIE:
        case OBJECT_CHORD: {
            const auto r = loadRecord<ChordRecord>(bytes);
            const bool pie = object.type == OBJECT_PIE;
            if (finite(r.centre) && finite({r.radius, r.start, r.sweep}))
                paint(shapeStyle(r.pen, r.brush), [&] { appendChordOrPie(cr, r, pie); });
            break;
        }
        case OBJECT_PATH: {
            const auto r = loadRecord<PathRecord>(bytes);
            if (object.count > 0 && object.nodeTypes && finite(object.points, object.count))
                paint(outlineStyle(r.pen), [&] { appendPath(cr, object.points, object.nodeTypes, object.count); });
            break;
        }
        case OBJECT_ROUNDED_RECTANGLE: {
            const auto r = loadRecord<RoundedRectangleRecord>(bytes);
            if (finite(r.centre) && finite({r.halfWidth, r.halfHeight, r.cornerRadius, r.header.rotation}) &&
                nvvector::roundedRectanglePath(r, outline_))
                paintOutline(r.pen);
            break;
        }
        case OBJECT_STAR: {
            const auto r = loadRecord<StarRecord>(bytes);
            if (finite(r.centre) && finite({r.outerRadius, r.innerRadius, r.header.rotation}) &&
                nvvector::starPath(r, outline_))
                paintOutline(r.pen);
            break;
        }
        default:
            break;
    }
}

}  // namespace

namespace nvvector {

PaintView fitView(double minX, double minY, double maxX, double maxY, const PaintArea& area) {
    const double width = maxX - minX;
    const double height = maxY - minY;
    double scale = 1;
    if (width > 0 && height > 0)
        scale = std::min(area.width / width, area.height / height);
    else if (width > 0)
        scale = area.width / width;
    else if (height > 0)
        scale = area.height / height;
    if (!(std::isfinite(scale) && scale > 0)) scale = 1;
    const double left = area.left + (area.width - width * scale) / 2;
    const double top = area.top + (area.height - height * scale) / 2;
    return {scale, left - minX * scale, top + maxY * scale};
}

int32_t paintDrawing(cairo_t* cr, DrawingRecord* drawing, const PaintArea& area, bool antialias) {
    const nvvector::DrawingStore* store = nvvector::storeOf(drawing);
    if (!store) return nvvector::resultUnusable;
    const uint32_t background = store->background;
    cairo_save(cr);
    cairo_set_source_rgb(cr, (background & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                         ((background >> 16) & 0xFF) / 255.0);
    cairo_paint(cr);

    const nvvector::Extents extents = nvvector::drawingExtents(*store);
    if (area.width > 0 && area.height > 0 && !extents.empty) {
        const PaintView view = fitView(extents.minX, extents.minY, extents.maxX, extents.maxY, area);
        cairo_rectangle(cr, area.left, area.top, area.width, area.height);
        cairo_clip(cr);
        cairo_matrix_t matrix = {view.scale, 0, 0, -view.scale, view.originX, view.originY};
        cairo_transform(cr, &matrix);
        cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_new_path(cr);

        Painter painter(cr, 1 / view.scale);
        nvvector::forEachObject(*store, [&](const nvvector::ObjectView& object) { painter.paintObject(object); });
        painter.flush();
    }
    cairo_restore(cr);
    return cairo_status(cr) == CAIRO_STATUS_NO_MEMORY ? nvvector::resultOutOfMemory : nvvector::resultOk;
}

}  // namespace nvvector
