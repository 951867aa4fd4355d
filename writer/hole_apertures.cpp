// Flashes with a hole recognised among a drawing's polygons, and the table
// of the apertures they are written with.
#include "writer/hole_apertures.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "kernels/hole_outline.h"
#include "kernels/nvimage.h"
#include "kernels/result_codes.h"
#include "writer/output_stream.h"
#include "writer/traversal.h"

namespace {

using hole_outline::Hole;
using hole_outline::Outer;

// Definitions write sizes with six decimals.
constexpr double writtenSteps = 1e6;
constexpr int32_t firstHoleCapacity = 16;

double asWritten(double value) { return std::round(value * writtenSteps) / writtenSteps; }

bool sameAperture(const HoleAperture* a, const HoleAperture* b) {
    if (a->shape != b->shape || a->modifierCount != b->modifierCount || a->vertices != b->vertices) return false;
    for (int32_t i = 0; i < a->modifierCount; ++i) {
        if (a->modifiers[i] != b->modifiers[i]) return false;
    }
    return true;
}

// Room for one more aperture with a hole: 1, or -1 when out of memory.
int32_t reserveHoleAperture(GerberWriteState* state) {
    if (state->holeApertureCount < state->holeApertureCapacity) return resultOk;
    if (state->holeApertureCapacity > std::numeric_limits<int32_t>::max() / 2 / static_cast<int32_t>(sizeof(HoleAperture)))
        return resultOutOfMemory;
    const int32_t capacity = state->holeApertureCapacity == 0 ? firstHoleCapacity : 2 * state->holeApertureCapacity;
    const uint32_t bytes = static_cast<uint32_t>(capacity) * sizeof(HoleAperture);
    void* block = state->holeApertures ? krnRealloc(state->holeApertures, bytes) : krnAlloc(bytes);
    if (!block) return resultOutOfMemory;
    state->holeApertures = static_cast<HoleAperture*>(block);
    state->holeApertureCapacity = capacity;
    return resultOk;
}

}  // namespace

bool recogniseHoleFlash(const VectorPoint* points, int32_t count, HoleFlash* flash) {
    hole_outline::HoleOutline outline = {};
    if (!hole_outline::recogniseOutline(points, count, &outline)) return false;
    const hole_outline::ApertureSizes sizes = hole_outline::apertureSizes(outline);
    HoleAperture& a = flash->aperture;
    std::memset(&a, 0, sizeof a);
    int32_t n = 0;
    switch (outline.outer) {
    case Outer::circle:
        a.shape = 'C';
        a.modifiers[n++] = asWritten(sizes.outerX);
        break;
    case Outer::rectangle:
    case Outer::wideObround:
    case Outer::tallObround:
        a.shape = outline.outer == Outer::rectangle ? 'R' : 'O';
        a.modifiers[n++] = asWritten(sizes.outerX);
        a.modifiers[n++] = asWritten(sizes.outerY);
        break;
    case Outer::polygon:
        // The reader turns a rectangular hole with its polygon.
        if (outline.hole == Hole::rectangle && sizes.degrees != 0.0) return false;
        a.shape = 'P';
        a.vertices = outline.outerPieces;
        a.modifiers[n++] = asWritten(sizes.outerX);
        n++;
        a.modifiers[n++] = asWritten(sizes.degrees);
        break;
    }
    a.modifiers[n++] = asWritten(sizes.holeX);
    if (outline.hole == Hole::rectangle) a.modifiers[n++] = asWritten(sizes.holeY);
    a.modifierCount = n;
    // Sizes the definition cannot hold (none, or not numbers) leave the polygon a polygon.
    for (int32_t i = 0; i < n; ++i) {
        if (!std::isfinite(a.modifiers[i])) return false;
        if (!(a.modifiers[i] > 0.0) && !(a.shape == 'P' && i < 3)) return false;
    }
    flash->x = outline.centre.x;
    flash->y = outline.centre.y;
    return true;
}

int32_t registerHoleAperture(GerberWriteState* state, const HoleAperture* aperture) {
    for (int32_t i = 0; i < state->holeApertureCount; ++i) {
        if (!sameAperture(&state->holeApertures[i], aperture)) continue;
        const int32_t number = state->holeApertures[i].number;
        if (state->pass == passStatements) {
            state->apertureChanged = number != state->selectedAperture ? 1 : 0;
            state->selectedAperture = number;
        }
        return number;
    }
    const int32_t reserved = reserveHoleAperture(state);
    if (reserved != resultOk) return reserved;
    // Its place among the circles' keys holds a key no circle has.
    const int32_t number = appendApertureKey(state, std::numeric_limits<double>::quiet_NaN());
    if (number < 0) return number;
    HoleAperture* stored = &state->holeApertures[state->holeApertureCount++];
    *stored = *aperture;
    stored->number = number;
    return number;
}

int32_t defineHoleAperture(GerberWriteState* state, const HoleAperture* aperture) {
    const double* m = aperture->modifiers;
    const int32_t number = aperture->number;
    int32_t r = resultOk;
    if (aperture->shape == 'P') {
        if (aperture->modifierCount == 4)
            r = writeStatement(state, "\r\n%%ADD%dP,%fX%dX%fX%f*%%", number, m[0], aperture->vertices, m[2], m[3]);
        else
            r = writeStatement(state, "\r\n%%ADD%dP,%fX%dX%fX%fX%f*%%", number, m[0], aperture->vertices, m[2], m[3],
                               m[4]);
    } else if (aperture->shape == 'C') {
        if (aperture->modifierCount == 2)
            r = writeStatement(state, "\r\n%%ADD%dC,%fX%f*%%", number, m[0], m[1]);
        else
            r = writeStatement(state, "\r\n%%ADD%dC,%fX%fX%f*%%", number, m[0], m[1], m[2]);
    } else {
        if (aperture->modifierCount == 3)
            r = writeStatement(state, aperture->shape == 'R' ? "\r\n%%ADD%dR,%fX%fX%f*%%" : "\r\n%%ADD%dO,%fX%fX%f*%%",
                               number, m[0], m[1], m[2]);
        else
            r = writeStatement(state,
                               aperture->shape == 'R' ? "\r\n%%ADD%dR,%fX%fX%fX%f*%%" : "\r\n%%ADD%dO,%fX%fX%fX%f*%%",
                               number, m[0], m[1], m[2], m[3]);
    }
    state->apertureChanged = 0;
    return r;
}

void releaseHoleApertures(GerberWriteState* state) {
    if (state->holeApertures) krnFree(state->holeApertures);
    state->holeApertures = nullptr;
    state->holeApertureCount = 0;
    state->holeApertureCapacity = 0;
}
