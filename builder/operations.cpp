// The builder's entry point: what each operation of the file becomes, by its
// kind and region mode.
#include "builder/builder.h"

#include <cstring>

#include "builder/shapes.h"
#include "kernels/nvimage.h"
#include "kernels/result_codes.h"

namespace {

constexpr double defaultResolution = 0.001;      // the 3.3 inch format a file starts with
constexpr double defaultFlashDiameter = 0.01;    // a flash without aperture, in the file's unit

// A flash places the aperture's shapes at its point, their sizes converted
// from the unit the aperture was defined in to inches.
int32_t performFlash(BuildState* builder, const Operation* flash) {
    const ApertureShape* aperture = flash->aperture;
    const Placement at = translation(flash->to.x, flash->to.y);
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

// LP: the region ends as at a G37, and a contour the kernel refuses ends the
// parse with the kernel's code as it would there: the region is not lost
// behind a success. When no layer can be added, what follows goes to the
// layer active before.
int32_t changeLayerPolarity(BuildState* builder, int32_t polarity) {
    const int32_t closed = closeContour(builder);
    builder->regionMode = 0;
    if (closed < resultNone) return closed;
    builder->layerPolarity = polarity;
    // A layer the kernel refuses ends the parse with its code: what follows
    // would otherwise go to the layer of the other polarity.
    return createActiveLayer(builder->drawing);
}

}  // namespace

void initBuildState(BuildState* builder, DrawingRecord* drawing, BuildMode mode) {
    std::memset(builder, 0, sizeof *builder);
    builder->drawing = drawing;
    builder->emitObjects = mode;
    builder->resolution = defaultResolution;
    builder->fileUnitsPerInch = inchUnits;
    setBudget(builder, 0);
}

int32_t performOperation(BuildState* builder, const Operation* operation) {
    switch (operation->kind) {
    case operationDraw:
        // In a region a draw only collects the contour; the aperture is not looked at.
        if (builder->regionMode == 1) return addContourEdge(builder, operation);
        return strokeSegment(builder, operation);
    case operationArc:
        if (builder->regionMode == 1) return addContourArc(builder, operation);
        return strokeArc(builder, operation);
    case operationMove:
        if (builder->regionMode == 1) return closeContour(builder);
        return resultOk;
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
        return changeLayerPolarity(builder, operation->polarity);
    case operationImagePolarity:
        builder->imagePolarity = operation->polarity;
        return prepareImageArea(builder);
    case operationFileEnd:
        return finishImageArea(builder);
    default:
        return resultOk;
    }
}

void releaseBuildState(BuildState* builder) {
    krnFree(builder->region.points);
    builder->region.points = nullptr;
    builder->region.contourOpen = 0;
}
