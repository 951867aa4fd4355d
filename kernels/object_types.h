// Object type codes of the vector kernel.
#pragma once

#include <cstdint>

enum ObjectType : int32_t {
    OBJECT_POINT = 1,
    OBJECT_LINE = 2,
    OBJECT_RECTANGLE = 3,
    OBJECT_POLYLINE = 4,
    OBJECT_BEZIER = 5,
    OBJECT_POLYGON = 6,
    OBJECT_ELLIPSE = 7,
    OBJECT_CIRCLE = 8,
    OBJECT_ARC = 9,
    OBJECT_ROUNDED_RECTANGLE = 10,  // the kernel's own: a box with quarter-circle corners
    OBJECT_PIE = 11,
    OBJECT_CHORD = 12,
    OBJECT_PATH = 13,
    OBJECT_STAR = 14,               // the kernel's own: a star outline, see StarRecord
    OBJECT_POLYBEZIER = 18,         // the kernel's own: joined cubic Bezier segments
    OBJECT_CLOSED_POLYLINE = 19,    // the kernel's own: a polyline that returns to its start
};

// Node types of a point path: the value 1 is the close bit.
enum PathNodeType : uint8_t {
    PATH_LINE_TO = 2,
    PATH_LINE_TO_CLOSE = 3,
    PATH_BEZIER_TO = 4,
    PATH_BEZIER_TO_CLOSE = 5,
    PATH_MOVE_TO = 6,
    PATH_MOVE_TO_CLOSE = 7,
};
