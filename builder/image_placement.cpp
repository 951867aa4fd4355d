// The image's own placement, applied to the drawing once it is built, and to
// the build's extents with it (in a description too, which has no object).
#include "builder/image_placement.h"

#include <cmath>

#include "builder/drawing_shift.h"
#include "builder/extents.h"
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
    if (!std::isfinite(degrees)) return resultOk;
    const double turns = degrees / quarterTurn;
    if (turns != std::floor(turns) || std::fmod(degrees, fullTurn) == 0.0) return resultOk;
    turnExtents(builder, static_cast<int32_t>(std::fmod(turns, 4.0)));
    if (builder->emitObjects != 1) return resultOk;
    Turn turn = {};
    turn.drawing = builder->drawing;
    turn.angle.z = std::fmod(degrees, fullTurn);
    return vecEnumObjects(builder->drawing, turnObject, &turn, 0);
}

int32_t justifyImage(BuildState* builder, double left, double bottom) {
    const BuildExtents* extents = &builder->extents;
    if (extents->found != 1) return resultOk;
    const double dx = left - extents->minX;
    const double dy = bottom - extents->minY;
    if (dx == 0.0 && dy == 0.0) return resultOk;
    shiftExtents(builder, dx, dy);
    if (builder->emitObjects != 1) return resultOk;
    return shiftDrawing(builder->drawing, dx, dy);
}
