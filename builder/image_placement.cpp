// The image's own placement, applied to the drawing once it is built.
#include "builder/image_placement.h"

#include <cmath>

#include "builder/drawing_extents.h"
#include "kernels/nvvector.h"
#include "kernels/result_codes.h"

namespace {

constexpr double quarterTurn = 90.0;
constexpr double fullTurn = 360.0;

struct Turn {
    DrawingRecord* drawing;
    VectorPoint angle;      // z: the angle
    VectorPoint origin;
};

int32_t NV_CALL turnObject(void*, ObjectHandle* object, void* user) {
    Turn* turn = static_cast<Turn*>(user);
    return vecRotateObject(turn->drawing, &turn->angle, object, &turn->origin, 0);
}

}  // namespace

int32_t rotateImage(BuildState* builder, double degrees) {
    if (builder->emitObjects != 1 || !std::isfinite(degrees)) return resultOk;
    const double turns = degrees / quarterTurn;
    if (turns != std::floor(turns) || std::fmod(degrees, fullTurn) == 0.0) return resultOk;
    Turn turn = {};
    turn.drawing = builder->drawing;
    turn.angle.z = std::fmod(degrees, fullTurn);
    return vecEnumObjects(builder->drawing, turnObject, &turn, 0);
}

int32_t justifyImage(BuildState* builder, double left, double bottom) {
    if (builder->emitObjects != 1) return resultOk;
    Extents extents = {};
    const int32_t read = measureDrawing(builder->drawing, &extents);
    if (read != resultOk || extents.empty == 1) return read;
    const double dx = left - extents.left;
    const double dy = bottom - extents.bottom;
    if (dx == 0.0 && dy == 0.0) return resultOk;
    return shiftDrawing(builder->drawing, dx, dy);
}
