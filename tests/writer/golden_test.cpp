// Exact output of small drawings: each row is a drawing (JSON objects on one
// layer) and the statements written between the header and the trailer.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "kernels/stroke_outline.h"
#include "tests/writer/writer_support.h"

namespace {

using namespace writer_test;

constexpr uint32_t dark = 200;  // the reader's dark colour on black
constexpr uint32_t white = 0xFFFFFF;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string pen(int width, uint32_t colour = dark) {
    return R"("pen":{"style":0,"width":[)" + std::to_string(width) + "," + std::to_string(width) +
           R"(],"colour":)" + std::to_string(colour) + "}";
}
std::string filledWith(uint32_t colour) { return R"("brush":{"style":0,"colour":)" + std::to_string(colour) + "}"; }
const std::string noFill = R"("brush":{"style":1,"colour":0})";

std::string line(const std::string& from, const std::string& to, int width, uint32_t colour = dark) {
    return R"({"type":"line","from":)" + from + R"(,"to":)" + to + "," + pen(width, colour) + "}";
}
std::string circle(const std::string& centre, double radius, const std::string& pen, const std::string& brush) {
    return R"({"type":"circle","centre":)" + centre + R"(,"radius":)" + number(radius) + "," + pen + "," +
           brush + "}";
}
std::string rectangle(const std::string& pen, const std::string& brush) {
    return R"({"type":"rectangle","from":[1,1],"to":[3,2],)" + pen + "," + brush + "}";
}
std::string quarterChord(const char* type, const std::string& brush) {
    return std::string(R"({"type":")") + type + R"(","centre":[1,1],"radius":1,"start":0,"sweep":90,)" + pen(1) +
           "," + brush + "}";
}
std::string ellipse(const std::string& centre, const std::string& radii, const std::string& brush) {
    return R"({"type":"ellipse","centre":)" + centre + R"(,"radii":)" + radii + "," + pen(1) + "," + brush + "}";
}

// A filled polygon of the points, as the reader makes one, in the colour.
std::string polygon(const std::vector<VectorPoint>& points, uint32_t colour = dark) {
    std::string text = R"({"type":"polygon","points":[)";
    for (size_t i = 0; i < points.size(); ++i)
        text += (i ? ",[" : "[") + number(points[i].x) + "," + number(points[i].y) + "]";
    return text + "]," + pen(0, colour) + "," + filledWith(colour) + "}";
}

// The outline polygon of a straight stroke (kernels/stroke_outline.h).
std::vector<VectorPoint> segmentOutline(const stroke_outline::SegmentOutline& outline) {
    std::vector<VectorPoint> points(static_cast<size_t>(stroke_outline::segmentPointCount(outline.capPieces)));
    EXPECT_TRUE(stroke_outline::writeSegmentOutline(outline, points.data()));
    return points;
}
std::string stroke(stroke_outline::Point from, stroke_outline::Point to, double halfWidth, uint32_t colour = dark) {
    return polygon(segmentOutline(stroke_outline::segmentOutline(from, to, halfWidth, 8)), colour);
}

// The outline polygon of a counter-clockwise arc of the sweep (degrees)
// from the angle (degrees) about the centre.
std::string arcStroke(stroke_outline::Point centre, double radius, double halfWidth, double start, double sweep) {
    const auto direction = [](double degrees) {
        const double a = degrees * 3.14159265358979323846 / 180;
        return stroke_outline::Point{std::cos(a), std::sin(a)};
    };
    const bool full = sweep >= 360;
    const stroke_outline::ArcOutline outline = stroke_outline::arcOutline(
        centre, radius, halfWidth, direction(start), direction(start + sweep), full, full ? 1 : 8, 24);
    std::vector<VectorPoint> points(static_cast<size_t>(stroke_outline::arcPointCount(outline.capPieces, 24)));
    EXPECT_TRUE(stroke_outline::writeArcOutline(outline, points.data()));
    return polygon(points);
}

struct GoldenRow {
    const char* name;
    std::string objects;
    std::string expected;
    uint32_t background = 0;
};

const std::string rectangleOutline = R"(
X1000Y1000D02*
X3000D01*
Y2000D01*
X1000D01*
Y1000D01*)";

const std::vector<GoldenRow>& goldenRows() {
    static const std::vector<GoldenRow> rows = {
        {"an empty drawing writes header and trailer only", "", ""},

        // Coordinates
        {"unchanged coordinates are left out, moves to the pen's place write nothing and a line of no length is "
         "its pen's dot",
         line("[1,2]", "[3,2]", 3) + "," + line("[3,2]", "[3,5]", 3) + "," + line("[3,5]", "[3,5]", 3) + "," +
             R"({"type":"point","at":[3,5],)" + pen(3) + "}," + line("[3,5]", "[3,5.0000001]", 3),
         R"(
%ADD10C,3.000000*%
G54D10*
X1000Y2000D02*
X3000D01*
Y5000D01*
X3000Y5000D03*
X3000Y5000D03*
Y5000D01*)"},
        {"a move to the origin as the first statement writes nothing", line("[0,0]", "[1,1]", 2), R"(
%ADD10C,2.000000*%
G54D10*
X1000Y1000D01*)"},
        {"values exactly halfway go away from zero", line("[0.0025,0.0005]", "[-0.0025,-0.0005]", 1) + "," +
                                                          circle("[0,0]", 0.00390625, pen(1), filledWith(dark)),
         R"(
%ADD10C,1.000000*%
%ADD11C,0.007813*%
G54D10*
X3Y1D02*
X-3Y-1D01*
G54D11*
X0Y0D03*)"},

        // Stroke outlines: written as the strokes they stand for.
        {"a straight stroke's outline is its draw, with a solid round aperture of its width",
         stroke({1, 1}, {3, 2}, 0.025), R"(
%ADD10C,0.050000*%
G54D10*
X1000Y1000D02*
X3000Y2000D01*)"},
        {"strokes of one width share an aperture with the filled circles of that size, not with pens",
         stroke({1, 1}, {3, 2}, 0.025) + "," + circle("[4,4]", 0.025, pen(0), filledWith(dark)) + "," +
             line("[0,0]", "[0,1]", 0) + "," + stroke({3, 2}, {5, 2}, 0.025000000000000001),
         R"(
%ADD10C,0.050000*%
%ADD11C,0.001000*%
G54D10*
X1000Y1000D02*
X3000Y2000D01*
X4000Y4000D03*
G54D11*
X0Y0D02*
Y1000D01*
G54D10*
X3000Y2000D02*
X5000D01*)"},
        {"a clear stroke's outline is its draw in clear polarity", stroke({1, 1}, {3, 1}, 0.05, 0), R"(
%ADD10C,0.100000*%
%LPC*%
G54D10*
X1000Y1000D02*
X3000D01*)"},
        {"a stroke's outline of no length is its pen's dot",
         polygon(segmentOutline({{1, 0.975}, {1, 1.025}, {1, 1.025}, 4})), R"(
%ADD10C,0.050000*%
G54D10*
X1000Y1000D03*)"},
        {"an arc's outline is its arc, counter-clockwise", arcStroke({2, 2}, 1, 0.05, 0, 90), R"(
%ADD10C,0.100000*%
G54D10*
X3000Y2000D02*
G75*
G03X2000Y3000I-1000J0D01*)"},
        {"a full turn's outline is the full circle", arcStroke({0, 0}, 1, 0.5, 0, 360), R"(
%ADD10C,1.000000*%
G54D10*
X1000D02*
G75*
G03X1000Y0I-1000J0D01*)"},
        {"a polygon one point off a stroke's outline is a region",
         [] {
             std::vector<VectorPoint> points = segmentOutline(stroke_outline::segmentOutline({0, 0}, {2, 0}, 0.5, 3));
             points[2].x = 2.5;
             return polygon(points);
         }(),
         R"(
%ADD10C,0.001000*%
G54D10*
G36*
X2000Y-500D02*
X2433Y-250D01*
X2500Y250D01*
X2000Y500D01*
X0D01*
X-433Y250D01*
Y-250D01*
X0Y-500D01*
X2000D01*
G37*)"},

        // Arcs, pies and chords
        {"a quarter arc ends on -0",
         R"({"type":"arc","centre":[0,0],"radius":1,"start":0,"sweep":90,)" + pen(2) + "}", R"(
%ADD10C,2.000000*%
G54D10*
X1000D02*
G75*
G03X-0Y1000I-1000J0D01*)"},
        {"a negative sweep is clockwise; an arc, pie or chord of no sweep writes nothing",
         R"({"type":"arc","centre":[0,0],"radius":1,"start":90,"sweep":-90,)" + pen(2) + "}," +
             R"({"type":"arc","centre":[0,0],"radius":1,"start":0,"sweep":0,)" + pen(2) + "}," +
             R"({"type":"pie","centre":[0,0],"radius":1,"start":30,"sweep":0,)" + pen(2) + "," + filledWith(dark) +
             "}," + R"({"type":"chord","centre":[0,0],"radius":1,"start":30,"sweep":0,)" + pen(2) + "," +
             filledWith(dark) + "}",
         R"(
%ADD10C,2.000000*%
G54D10*
X-0Y1000D02*
G75*
G02X1000Y0I0J-1000D01*)"},
        {"a full turn ends exactly where it starts, also when its start rounds up",
         R"({"type":"arc","centre":[0,0],"radius":0.0125,"start":0,"sweep":360,)" + pen(2) + "}," +
             R"({"type":"arc","centre":[1,1],"radius":0.0125,"start":90,"sweep":-360,)" + pen(2) + "}",
         R"(
%ADD10C,2.000000*%
G54D10*
X13D02*
G75*
G03X13Y0I-13J0D01*
X1000Y1013D02*
G75*
G02X1000Y1013I0J-13D01*)"},
        {"an arc shorter than a thousandth is a straight draw, not a full turn",
         R"({"type":"arc","centre":[0,0],"radius":1,"start":0,"sweep":0.01,)" + pen(2) + "}",
         R"(
%ADD10C,2.000000*%
G54D10*
X1000D02*
X1000Y0D01*)"},
        {"an arc whose written ends lie on one ray from its written centre is a straight draw",
         R"({"type":"arc","centre":[0,0.0021],"radius":0.0016000000025312498,"start":270,)"
         R"("sweep":0.003225391982596193,)" + pen(2) + "}",
         R"(
%ADD10C,2.000000*%
G54D10*
X0Y0D02*
X0Y1D01*)"},
        {"an arc's centre offset runs from its written start to its written centre",
         R"({"type":"arc","centre":[0.0004,0],"radius":0.0012,"start":0,"sweep":90,)" + pen(2) + "}",
         R"(
%ADD10C,2.000000*%
G54D10*
X2D02*
G75*
G03X0Y1I-2J0D01*)"},
        {"an obround's half circles turn about their written centres",
         ellipse("[0,0.0006]", "[0.003,0.0012]", noFill), R"(
%ADD10C,1.000000*%
G54D10*
X-2Y-1D02*
G75*
G02X-2Y2I0J2D01*
G01*
X2D01*
G75*
G02X2Y-1I0J-1D01*
G01*
X-2D01*)"},
        {"the first straight draw after an arc says G01, once",
         R"({"type":"arc","centre":[0,0],"radius":1,"start":0,"sweep":90,)" + pen(2) + "}," +
             line("[0,1]", "[1,1]", 2) + "," + line("[1,1]", "[1,0]", 2) +
             R"(,{"type":"arc","centre":[0,0],"radius":1,"start":0,"sweep":-90,)" + pen(2) + "}," +
             line("[0,-1]", "[0,0]", 2),
         R"(
%ADD10C,2.000000*%
G54D10*
X1000D02*
G75*
G03X-0Y1000I-1000J0D01*
X0Y1000D02*
G01*
X1000D01*
Y0D01*
G75*
G02X-0Y-1000I-1000J0D01*
X0Y-1000D02*
G01*
Y0D01*)"},
        {"a pie is never filled and closes through its centre", quarterChord("pie", filledWith(dark)), R"(
%ADD10C,1.000000*%
G54D10*
X2000Y1000D02*
G75*
G03X1000Y2000I-1000J0D01*
G01*
X1000Y1000D01*
X2000D01*)"},
        {"a chord filled with its own colour is a region, an unfilled one its outline",
         quarterChord("chord", filledWith(dark)) + "," + quarterChord("chord", noFill), R"(
%ADD10C,1.000000*%
G54D10*
G36*
X2000Y1000D02*
G75*
G03X1000Y2000I-1000J0D01*
G01*
X2000Y1000D01*
G37*
G75*
G03X1000Y2000I-1000J0D01*
G01*
X2000Y1000D01*)"},
        {"a chord filled with the background is a clear region and a dark outline",
         quarterChord("chord", filledWith(0)), R"(
%ADD10C,1.000000*%
%LPC*%
G54D10*
G36*
X2000Y1000D02*
G75*
G03X1000Y2000I-1000J0D01*
G01*
X2000Y1000D01*
G37*
%LPD*%
G75*
G03X1000Y2000I-1000J0D01*
G01*
X2000Y1000D01*)"},

        // Rectangles and polygons
        {"an unfilled rectangle with a visible pen is its outline", rectangle(pen(1), noFill),
         "%ADD10C,1.000000*%\nG54D10*" + rectangleOutline},
        {"a rectangle filled with its own colour is its region only, whatever its pen",
         rectangle(pen(1, 100), filledWith(dark)), "%ADD10C,1.000000*%\nG54D10*\nG36*" + rectangleOutline + "\nG37*"},
        {"a rotated rectangle is written by its corners turned about its centre",
         R"({"type":"rectangle","from":[1,1],"to":[3,2],"rotation":90,)" + pen(1) + "," + filledWith(dark) + "}",
         "%ADD10C,1.000000*%\nG54D10*\nG36*\nX2500Y500D02*\nY2500D01*\nX1500D01*\nY500D01*\nX2500Y500D01*\nG37*"},
        {"a rectangle filled with the background and a visible pen: clear region, then dark outline",
         rectangle(pen(1), filledWith(0)), R"(
%ADD10C,1.000000*%
%LPC*%
G54D10*
G36*
X1000Y1000D02*
X3000D01*
Y2000D01*
X1000D01*
Y1000D01*
G37*
%LPD*%
X3000D01*
Y2000D01*
X1000D01*
Y1000D01*)"},
        {"a rectangle filled with the background without a visible pen is a clear region alone",
         rectangle(pen(1, 0), filledWith(0)),
         "%ADD10C,1.000000*%\n%LPC*%\nG54D10*\nG36*" + rectangleOutline + "\nG37*"},
        {"after a background-filled shape the next object compares its polarity with dark",
         rectangle(pen(1), filledWith(0)) + "," + line("[1,1]", "[4,4]", 1) + "," + line("[4,4]", "[5,5]", 1, 0),
         R"(
%ADD10C,1.000000*%
%LPC*%
G54D10*
G36*
X1000Y1000D02*
X3000D01*
Y2000D01*
X1000D01*
Y1000D01*
G37*
%LPD*%
X3000D01*
Y2000D01*
X1000D01*
Y1000D01*
X4000Y4000D01*
%LPC*%
X5000Y5000D01*)"},
        {"a polygon not repeating its first point is closed by a draw back to it",
         R"({"type":"polygon","points":[[1,1],[3,1],[2,2]],)" + pen(1) + "," + noFill + "}", R"(
%ADD10C,1.000000*%
G54D10*
X1000Y1000D02*
X3000D01*
X2000Y2000D01*
X1000Y1000D01*)"},
        {"a polygon repeating its first point writes no extra closing draw",
         R"({"type":"polygon","points":[[1,1],[3,1],[2,2],[1,1]],)" + pen(1) + "," + noFill + "}", R"(
%ADD10C,1.000000*%
G54D10*
X1000Y1000D02*
X3000D01*
X2000Y2000D01*
X1000Y1000D01*)"},
        {"a filled polygon without points is an empty region",
         R"({"type":"polygon","points":[],)" + pen(1) + "," + filledWith(dark) + "}", R"(
%ADD10C,1.000000*%
G54D10*
G36*
G37*)"},

        // Ellipses
        {"a wide ellipse is a horizontal obround, clockwise", ellipse("[0,0]", "[3,1]", noFill), R"(
%ADD10C,1.000000*%
G54D10*
X-2000Y-1000D02*
G75*
G02X-2000Y1000I0J1000D01*
G01*
X2000D01*
G75*
G02X2000Y-1000I0J-1000D01*
G01*
X-2000D01*)"},
        {"a tall ellipse is a vertical obround, counter-clockwise", ellipse("[0,0]", "[1,3]", noFill), R"(
%ADD10C,1.000000*%
G54D10*
X-1000Y-2000D02*
G75*
G03X1000Y-2000I1000J0D01*
G01*
Y2000D01*
G75*
G03X-1000Y2000I-1000J0D01*
G01*
Y-2000D01*)"},
        {"an ellipse of equal radii is two half circles without sides", ellipse("[5,5]", "[2,2]", noFill), R"(
%ADD10C,1.000000*%
G54D10*
X3000Y5000D02*
G75*
G03X7000Y5000I2000J0D01*
G75*
G03X3000Y5000I-2000J0D01*)"},
        {"a circle-shaped ellipse filled with the background: its LPD stands on the G37's line",
         ellipse("[5,5]", "[2,2]", filledWith(0)), R"(
%ADD10C,1.000000*%
%LPC*%
G54D10*
X3000Y5000D02*
G36*
G75*
G03X7000Y5000I2000J0D01*
G75*
G03X3000Y5000I-2000J0D01*
G37*%LPD*%
G75*
G03X7000Y5000I2000J0D01*
G75*
G03X3000Y5000I-2000J0D01*)"},

        // The aperture table
        {"apertures are defined in order of first use and selected only when they change",
         line("[0,0]", "[1,0]", 3) + "," + line("[1,0]", "[2,0]", 3) + "," + line("[2,0]", "[3,0]", 5), R"(
%ADD10C,3.000000*%
%ADD11C,5.000000*%
G54D10*
X1000D01*
X2000D01*
G54D11*
X3000D01*)"},
        {"a hairline pen is the thinnest aperture, which reads back as a hairline; width 1 is size 1",
         line("[0,0]", "[1,0]", 0) + "," + line("[1,0]", "[2,0]", 1), R"(
%ADD10C,0.001000*%
%ADD11C,1.000000*%
G54D10*
X1000D01*
G54D11*
X2000D01*)"},
        {"an unfilled circle defines a ring that a line of its diameter then uses",
         circle("[5,5]", 2, pen(1), noFill) + "," + line("[5,5]", "[6,5]", 4), R"(
%ADD10C,4.000000X3.000000*%
G54D10*
X5000Y5000D03*
X6000D01*)"},
        {"a line first defines the plain aperture that an unfilled circle then uses",
         line("[0,0]", "[1,0]", 4) + "," + circle("[5,5]", 2, pen(1), noFill), R"(
%ADD10C,4.000000*%
G54D10*
X1000D01*
X5000Y5000D03*)"},
        {"a filled circle has an aperture of its own",
         circle("[5,5]", 2, pen(1), filledWith(dark)) + "," + line("[5,5]", "[6,5]", 4), R"(
%ADD10C,4.000000*%
%ADD11C,4.000000*%
G54D10*
X5000Y5000D03*
G54D11*
X6000D01*)"},
        {"a ring whose outline covers the circle is a solid disc",
         circle("[1,1]", 0.5, pen(1), noFill) + "," + circle("[3,3]", 0.05, pen(0, 0), filledWith(0)), R"(
%ADD10C,1.000000*%
%ADD11C,0.100000*%
%LPD*%
G54D10*
X1000Y1000D03*
%LPC*%
G54D11*
X3000Y3000D03*)"},
        {"unfilled circles of one radius share the first one's ring",
         circle("[1,1]", 2, pen(1), noFill) + "," + circle("[3,3]", 2, pen(2), noFill), R"(
%ADD10C,4.000000X3.000000*%
G54D10*
X1000Y1000D03*
X3000Y3000D03*)"},

        // Polarity
        {"a circle filled with the background is a dark ring, and its pending LPD is written",
         line("[0,0]", "[1,0]", 4) + "," + circle("[5,5]", 3, pen(1), filledWith(0)), R"(
%ADD10C,4.000000*%
%ADD11C,6.000000X5.000000*%
%LPD*%
G54D10*
X1000D01*
%LPD*%
G54D11*
X5000Y5000D03*)"},
        {"a drawing of one clear object starts clear", line("[1,1]", "[2,2]", 1, 0), R"(
%ADD10C,1.000000*%
%LPC*%
G54D10*
X1000Y1000D02*
X2000Y2000D01*)"},
        {"colour 0 on a white background is dark", line("[1,1]", "[2,2]", 1, 0), R"(
%ADD10C,1.000000*%
G54D10*
X1000Y1000D02*
X2000Y2000D01*)",
         white},

        // Beziers and paths
        {"a straight Bezier is ten draws 300 apart",
         R"({"type":"bezier","points":[[0,0],[1,0],[2,0],[3,0]],)" + pen(1) + "}", R"(
%ADD10C,1.000000*%
G54D10*
X300D01*
X600D01*
X900D01*
X1200D01*
X1500D01*
X1800D01*
X2100D01*
X2400D01*
X2700D01*
X3000D01*)"},
        {"a Bezier of three points writes nothing but its aperture",
         R"({"type":"bezier","points":[[0,0],[1,1],[2,2]],)" + pen(1) + "}", "%ADD10C,1.000000*%\nG54D10*"},
        {"a path record closes each figure at its close bit",
         R"({"type":"path","points":[[0,0],[1,0],[1,1],[0,1],[3,3],[4,3],[4,4]],"types":[6,2,2,3,6,2,3],)" +
             pen(1) + "}",
         R"(
%ADD10C,1.000000*%
G54D10*
X1000D01*
Y1000D01*
X0D01*
Y0D01*
X3000Y3000D02*
X4000D01*
Y4000D01*
X3000Y3000D01*)"},
        {"a closed polyline is the kernel's path back to its start",
         R"({"type":"closedPolyline","points":[[1,1],[3,1],[2,2]],)" + pen(1) + "}", R"(
%ADD10C,1.000000*%
G54D10*
X1000Y1000D02*
X3000D01*
X2000Y2000D01*
X1000Y1000D01*)"},
        {"a polybezier is the kernel's Bezier segments, a point short of a segment left out",
         R"({"type":"polybezier","points":[[0,0],[1,0],[2,0],[3,0],[9,9]],)" + pen(1) + "}", R"(
%ADD10C,1.000000*%
G54D10*
X300D01*
X600D01*
X900D01*
X1200D01*
X1500D01*
X1800D01*
X2100D01*
X2400D01*
X2700D01*
X3000D01*)"},
        {"a star is written closed, its outer radius made positive",
         R"({"type":"star","centre":[0,0],"tips":2,"outerRadius":-1,"innerRadius":0.5,"flags":0,)" + pen(1) + "}",
         R"(
%ADD10C,1.000000*%
G54D10*
X1000D02*
X0Y500D01*
X-1000Y0D01*
X0Y-500D01*
X1000Y0D01*)"},
        {"a rounded rectangle without corners is the kernel's four sides",
         R"({"type":"roundedRectangle","centre":[2,2],"halfSize":[1,1],"cornerRadius":0,)" + pen(1) + "}", R"(
%ADD10C,1.000000*%
G54D10*
X3000Y1000D02*
Y3000D01*
X1000D01*
Y1000D01*
X3000D01*)"},
    };
    return rows;
}

void PrintTo(const GoldenRow& row, std::ostream* out) { *out << row.name; }

class Golden : public testing::TestWithParam<GoldenRow> {};

TEST_P(Golden, WritesExactly) {
    const GoldenRow& row = GetParam();
    Drawing drawing;
    build(drawing, layer(row.objects, row.background));
    const Saved saved = save(drawing.get());
    EXPECT_EQ(saved.result, 1);
    EXPECT_EQ(saved.text, file(row.expected)) << row.objects;
}

std::string rowName(const testing::TestParamInfo<GoldenRow>& info) {
    std::string name;
    bool upper = true;
    for (const char* c = info.param.name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Drawings, Golden, testing::ValuesIn(goldenRows()), rowName);

TEST(GoldenFile, HeaderAndTrailerOfAnEmptyDrawingByteForByte) {
    Drawing drawing;
    build(drawing, layer("", 0x123456));
    const Saved saved = save(drawing.get());
    EXPECT_EQ(saved.result, 1);
    EXPECT_EQ(saved.text,
              "G04 Norvane Products RS-274X Output*\r\n"
              "\r\n"
              "%FSLAX43Y43*%\r\n"
              "%MOIN*%\r\n"
              "%ASAXBY*%\r\n"
              "%SFA1.000000B1.000000*%\r\n"
              "%IPPOS*%\r\n"
              "\r\n"
              "%M02*%\r\n");
}

TEST(GoldenFile, ObjectsOfEveryLayerAreWrittenInOrder) {
    Drawing drawing;
    build(drawing, R"({"layers":[{"name":"Layer1","objects":[)" + line("[1,1]", "[2,1]", 1) +
                       R"(]},{"name":"Layer1","objects":[)" + line("[2,1]", "[2,2]", 1) + "]}]}");
    EXPECT_EQ(save(drawing.get()).text, file("%ADD10C,1.000000*%\nG54D10*\nX1000Y1000D02*\nX2000D01*\nY2000D01*"));
}

}  // namespace
