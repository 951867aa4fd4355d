// The builder's entry point: what each operation of the file becomes, by its
// kind and region mode.
#include "builder/builder.h"

#include <cstring>

#include "builder/blocks.h"
#include "builder/knockout.h"
#include "builder/performing.h"
#include "builder/shapes.h"
#include "kernels/nvimage.h"
#include "kernels/result_codes.h"

namespace {

constexpr double defaultResolution = 0.001;      // the 3.3 inch format a file starts with
constexpr double defaultFlashDiameter = 0.01;    // a flash without aperture, in the file's unit
constexpr int32_t scaledModifiers = 8;           // the sizes a stroke may read of a scaled aperture

// A flash places the aperture's shapes at its point, under the aperture
// transform, where the build's placement puts that point, their sizes
// converted from the unit the aperture was defined in to inches. A block
// aperture's operations are in inches already.
int32_t performFlash(BuildState* builder, const Operation* flash) {
    const ApertureShape* aperture = flash->aperture;
    Placement at = translation(flash->to.x, flash->to.y);
    if (!isIdentity(&builder->placement)) at = compose(&builder->placement, &at);
    if (!isIdentity(&builder->apertureTransform)) at = compose(&at, &builder->apertureTransform);
    if (aperture != nullptr && aperture->shape == 0 && aperture->block != nullptr)
        return flashBlockAperture(builder, aperture->block, &at);
    // A flash without aperture is a dot of the file's unit.
    const double unitsPerInch = aperture == nullptr ? builder->fileUnitsPerInch : aperture->unitsPerInch;
    const Placement inches = scaling(1.0 / unitsPerInch);
    const Placement placement = compose(&at, &inches);
    if (aperture == nullptr) return flashCircle(builder, &placement, defaultFlashDiameter, 0);
    // The letter wins over an instance list: a node with a letter is a standard aperture.
    if (aperture->shape != 0) return flashStandardAperture(builder, aperture, &placement);
    if (aperture->instance == nullptr) return resultOk;
    return flashMacroAperture(builder, aperture, &placement);
}

// A draw, an arc or a move as given: in a region a contour's edges, elsewhere
// a stroke of its aperture.
int32_t performPen(BuildState* builder, const Operation* operation) {
    switch (operation->kind) {
    case operationDraw:
        // In a region a draw only collects the contour; the aperture is not looked at.
        if (builder->regionMode == 1) return addContourEdge(builder, operation);
        return strokeSegment(builder, operation);
    case operationArc:
        if (builder->regionMode == 1) return addContourArc(builder, operation);
        return strokeArc(builder, operation);
    default:
        if (builder->regionMode == 1) return closeContour(builder);
        return resultOk;
    }
}

// A standard aperture whose sizes are scaled, for a stroke: the first sizes
// of the aperture (all a stroke reads) times the scale.
struct ScaledAperture {
    ApertureShape shape;
    double modifiers[scaledModifiers];
};

void scaleAperture(ScaledAperture* scaled, const ApertureShape* aperture, double scale) {
    scaled->shape = *aperture;
    const int32_t held = heldModifiers(aperture);
    const int32_t kept = held < scaledModifiers ? held : scaledModifiers;
    for (int32_t k = 0; k < kept; ++k) scaled->modifiers[k] = aperture->modifiers[k] * scale;
    scaled->shape.modifierCount = kept;
    scaled->shape.modifiers = kept > 0 ? scaled->modifiers : nullptr;
}

// A draw, an arc or a move where the build's placement puts it: its points
// mapped (an arc's direction reversed by a mirror), and the stroke's sizes
// scaled by the placement and the aperture transform. A circle stays a
// circle; a macro aperture's strokes are not scaled.
int32_t performPlacedPen(BuildState* builder, const Operation* operation) {
    const Placement* placement = &builder->placement;
    const double scale = placement->scale * builder->apertureTransform.scale;
    const bool unmoved = isIdentity(placement);
    if (unmoved && scale == 1.0) return performPen(builder, operation);
    Operation placed = *operation;
    if (!unmoved) {
        placed.from = mapPoint(placement, operation->from.x, operation->from.y);
        placed.to = mapPoint(placement, operation->to.x, operation->to.y);
        placed.centre = mapPoint(placement, operation->centre.x, operation->centre.y);
        if (isMirrored(placement)) placed.clockwise = operation->clockwise == 1 ? 0 : 1;
    }
    ScaledAperture scaled = {};
    if (scale != 1.0 && operation->aperture != nullptr && operation->aperture->shape != 0) {
        scaleAperture(&scaled, operation->aperture, scale);
        placed.aperture = &scaled.shape;
    }
    return performPen(builder, &placed);
}

// LP: the region ends as at a G37, and a contour the kernel refuses ends the
// parse with the kernel's code as it would there: the region is not lost
// behind a success. When no layer can be added, what follows goes to the
// layer active before.
int32_t changeLayerPolarity(BuildState* builder, int32_t polarity) {
    const int32_t closed = closeContour(builder);
    builder->regionMode = 0;
    if (closed < resultNone) return closed;
    // A layer polarity ends a knock-out area.
    endKnockout(builder);
    builder->layerPolarity = polarity;
    // A layer the kernel refuses ends the parse with its code: what follows
    // would otherwise go to the layer of the other polarity.
    return createActiveLayer(builder->drawing);
}

}  // namespace

void initBuildState(BuildState* builder, DrawingRecord* drawing, BuildMode mode) {
    std::memset(builder, 0, sizeof *builder);
    builder->drawing = drawing;
    builder->emitObjects = mode == buildObjects ? 1 : 0;
    builder->measureExtents = mode == buildDescription ? 0 : 1;
    builder->resolution = defaultResolution;
    builder->fileUnitsPerInch = inchUnits;
    setBudget(builder, 0);
    builder->placement = identityPlacement();
    builder->apertureTransform = identityPlacement();
}

int32_t performOperation(BuildState* builder, const Operation* operation) {
    if (recordingBlock(builder)) return recordOperation(builder, operation);
    return performPlaced(builder, operation);
}

int32_t performPlaced(BuildState* builder, const Operation* operation) {
    switch (operation->kind) {
    case operationDraw:
    case operationArc:
    case operationMove:
        return performPlacedPen(builder, operation);
    case operationFlash:
        // A flash inside a region is a flash.
        return performFlash(builder, operation);
    case operationRegionBegin:
        builder->regionMode = 1;
        return resultOk;
    case operationRegionEnd:
        builder->regionMode = 0;
        return closeContour(builder);
    case operationLayerPolarity:
        // Inside a block aperture flashed under clear polarity the block's polarities swap.
        return changeLayerPolarity(builder, builder->polarityToggle == 1 ? 1 - operation->polarity
                                                                       : operation->polarity);
    case operationImagePolarity:
        builder->imagePolarity = operation->polarity;
        return prepareImageArea(builder);
    case operationFileEnd:
        return finishImageArea(builder);
    case operationApertureTransform:
        builder->apertureTransform = transformPlacement(operation->transform);
        return resultOk;
    case operationLayerRotation:
        builder->placement = rotation(operation->transform->degrees);
        return resultOk;
    default:
        return resultOk;
    }
}

void releaseBuildState(BuildState* builder) {
    releaseBlocks(builder);
    releaseKnockouts(builder);
    krnFree(builder->region.points);
    builder->region.points = nullptr;
    builder->region.contourOpen = 0;
    releaseMacroCache(builder);
}
