// gerbv's side: libgerbv parses the file and renders it with cairo into an
// image surface of our own, white on black.
#include <cairo.h>
#include <gerbv.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "tools/compare_gerbv/pictures.h"

namespace {

// Paints a Gerber file with libgerbv and reduces the result to a mask of lit and dark pixels. Both
// entry points open the file as the only layer of a project, thin its strokes to hairlines and
// call render; the scale must be settled before the thinning, since a hairline is one pixel wide
// in inches. paintWithGerbv uses the window it is given, while paintWithGerbvFitted lets gerbv fit
// the picture and also measures where it is lit. gerbv calculates in inches, so unitsPerInch
// converts windows and boxes from and to the file's own unit.
struct Project {
    gerbv_project_t* project = gerbv_create_project();
    ~Project() { gerbv_destroy_project(project); }
    Project() = default;
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
};

// Lets a unique_ptr release the surface on both ways out of render. Cairo reports failure through
// an error surface rather than null, and that may be destroyed like any other.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

bool isStroke(gerbv_interpolation_t interpolation) {
    switch (interpolation) {
    case GERBV_INTERPOLATION_LINEARx1:
    case GERBV_INTERPOLATION_LINEARx10:
    case GERBV_INTERPOLATION_LINEARx01:
    case GERBV_INTERPOLATION_LINEARx001:
    case GERBV_INTERPOLATION_CW_CIRCULAR:
    case GERBV_INTERPOLATION_CCW_CIRCULAR:
        return true;
    // Region start and end markers land here, as does any other state that draws no line.
    default:
        return false;
    }
}

// A free aperture slot of the image, or -1.
int freeSlot(gerbv_image_t* image) {
    for (int slot = APERTURE_MAX - 1; slot > 0; --slot)
        if (!image->aperture[slot]) return slot;
    return -1;
}

// A new aperture of the image in a free slot, or -1 when none is free.
int addAperture(gerbv_image_t* image, gerbv_aperture_type_t type, double sizeX, double sizeY) {
    const int slot = freeSlot(image);
    if (slot < 0) return -1;
    auto* aperture = g_new0(gerbv_aperture_t, 1);
    aperture->type = type;
    aperture->parameter[0] = sizeX;
    aperture->parameter[1] = sizeY;
    aperture->nuf_parameters = type == GERBV_APTYPE_RECTANGLE ? 2 : 1;
    aperture->unit = GERBV_UNIT_INCH;
    image->aperture[slot] = aperture;
    return slot;
}

// Calls change(net, aperture) for every stroke outside a region.
template <typename Change>
void forEachStroke(gerbv_image_t* image, Change&& change) {
    bool inRegion = false;
    for (gerbv_net_t* net = image->netlist; net; net = net->next) {
        if (net->interpolation == GERBV_INTERPOLATION_PAREA_START) inRegion = true;
        if (net->interpolation == GERBV_INTERPOLATION_PAREA_END) inRegion = false;
        if (inRegion || net->aperture_state != GERBV_APERTURE_STATE_ON || !isStroke(net->interpolation)) continue;
        if (net->aperture <= 0 || net->aperture >= APERTURE_MAX || !image->aperture[net->aperture]) continue;
        change(net, *image->aperture[net->aperture]);
    }
}

bool isRound(const gerbv_aperture_t& aperture) {
    return aperture.type == GERBV_APTYPE_CIRCLE || aperture.type == GERBV_APTYPE_OVAL ||
           aperture.type == GERBV_APTYPE_POLYGON;
}

// Points every stroke drawn with a round, obround or polygon aperture at a
// round aperture one pixel across, so that gerbv draws it as a hairline (the
// one-pixel comparison). Region outlines and flashes keep their apertures;
// rectangle strokes keep theirs.
void makeStrokesHairlines(gerbv_image_t* image, double pixelInches) {
    const int hairline = addAperture(image, GERBV_APTYPE_CIRCLE, pixelInches, 0);
    if (hairline < 0) return;
    forEachStroke(image, [&](gerbv_net_t* net, const gerbv_aperture_t& aperture) {
        if (isRound(aperture)) net->aperture = hairline;
    });
}

// Strokes at their true widths, but none narrower than a pixel, as the
// module paints them: a thinner round stroke is drawn with a round aperture
// one pixel across, a rectangle stroke thinner than a pixel either way with
// a rectangle of at least a pixel each way. gerbv would fade them out.
void widenThinStrokes(gerbv_image_t* image, double pixelInches) {
    int hairline = -1;
    std::map<int, int> widened;  // rectangle apertures by their widened copies
    forEachStroke(image, [&](gerbv_net_t* net, const gerbv_aperture_t& aperture) {
        // gerbv keeps aperture sizes in inches, whatever unit the file has.
        if (isRound(aperture) && aperture.parameter[0] < pixelInches) {
            if (hairline < 0) hairline = addAperture(image, GERBV_APTYPE_CIRCLE, pixelInches, 0);
            if (hairline >= 0) net->aperture = hairline;
            return;
        }
        if (aperture.type != GERBV_APTYPE_RECTANGLE) return;
        const double x = aperture.parameter[0];
        const double y = aperture.parameter[1];
        if (x >= pixelInches && y >= pixelInches) return;
        const auto found = widened.find(net->aperture);
        if (found != widened.end()) {
            if (found->second >= 0) net->aperture = found->second;
            return;
        }
        const int copy = addAperture(image, GERBV_APTYPE_RECTANGLE, std::max(x, pixelInches), std::max(y, pixelInches));
        widened[net->aperture] = copy;
        if (copy >= 0) net->aperture = copy;
    });
}

// The strokes as the comparison draws them.
void prepareStrokes(gerbv_image_t* image, double pixelInches, bool hairlines) {
    if (hairlines)
        makeStrokesHairlines(image, pixelInches);
    else
        widenThinStrokes(image, pixelInches);
}

Mask render(gerbv_project_t* project, gerbv_render_info_t& info) {
    Mask mask;
    mask.width = info.displayWidth;
    mask.height = info.displayHeight;
    // Filled with dark pixels first, so a failed surface still yields a mask of the expected size.
    mask.lit.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 0);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, mask.width, mask.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return mask;
    cairo_t* cr = cairo_create(surface.get());
    gerbv_render_all_layers_to_cairo_target(project, cr, &info);
    cairo_destroy(cr);
    // Cairo may hold back drawing; the pixels may be read directly only after a flush.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int32_t y = 0; y < mask.height; ++y) {
        // Rows are stepped by cairo's stride, which counts bytes, whereas the mask is packed at
        // one byte per pixel.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = mask.lit.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.width);
        for (int32_t x = 0; x < mask.width; ++x) {
            const uint32_t pixel = row[x];
            // RGB24 keeps red, green and blue in the low 24 bits and leaves the top byte
            // undefined, hence the masks. An antialiased edge counts as lit from 128 in any
            // channel; 127 is still dark.
            out[x] = (((pixel >> 16) & 0xFF) > 127 || ((pixel >> 8) & 0xFF) > 127 || (pixel & 0xFF) > 127) ? 1 : 0;
        }
    }
    return mask;
}

// Opens the file as the project's only layer, white on a black background.
bool openLayer(gerbv_project_t* project, const std::string& file) {
    gerbv_open_layer_from_filename(project, file.c_str());
    // The open call returns nothing, so success is read from what it left in the project.
    if (project->last_loaded < 0 || !project->file[0] || !project->file[0]->image) return false;
    project->background = GdkColor{0, 0, 0, 0};
    gerbv_fileinfo_t* layer = project->file[0];
    layer->color = GdkColor{0, 65535, 65535, 65535};
    layer->alpha = 65535;
    layer->isVisible = TRUE;
    return true;
}

}  // namespace

GerbvPicture paintWithGerbv(const std::string& file, const Window& window, int32_t width, int32_t height,
                            bool hairlines) {
    GerbvPicture picture;
    Project project;
    if (!openLayer(project.project, file)) return picture;
    picture.loaded = true;
    gerbv_image_t* image = project.project->file[0]->image;
    // The module's drawings are in inches, as gerbv's images are.
    const double pixelsPerInch = window.pixelsPerUnit;
    prepareStrokes(image, 1 / pixelsPerInch, hairlines);
    // One pixel more on every side, folded onto the window's edge: a hairline
    // on the drawing's outermost edge lies half outside the window, and the
    // module paints such edges into the outermost pixels.
    const int32_t frame = 1;
    gerbv_render_info_t info{};
    info.scaleFactorX = pixelsPerInch;
    info.scaleFactorY = pixelsPerInch;
    info.lowerLeftX = window.left - frame / window.pixelsPerUnit;
    info.lowerLeftY = window.top - (height + frame) / window.pixelsPerUnit;
    info.renderType = GERBV_RENDER_TYPE_CAIRO_NORMAL;
    info.displayWidth = width + 2 * frame;
    info.displayHeight = height + 2 * frame;
    const Mask framed = render(project.project, info);
    picture.mask.width = width;
    picture.mask.height = height;
    picture.mask.lit.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < framed.height; ++y) {
        for (int32_t x = 0; x < framed.width; ++x) {
            if (!framed.lit[static_cast<size_t>(y) * framed.width + x]) continue;
            const int32_t inX = x - frame;
            const int32_t inY = y - frame;
            picture.mask.lit[static_cast<size_t>(std::clamp(inY, 0, height - 1)) * width +
                             std::clamp(inX, 0, width - 1)] = 1;
        }
    }
    return picture;
}

GerbvPicture paintWithGerbvFitted(const std::string& file, int32_t longSide, bool hairlines) {
    GerbvPicture picture;
    Project project;
    if (!openLayer(project.project, file)) return picture;
    picture.loaded = true;
    gerbv_render_info_t info{};
    info.renderType = GERBV_RENDER_TYPE_CAIRO_NORMAL;
    info.displayWidth = longSide;
    info.displayHeight = longSide;
    gerbv_render_zoom_to_fit_display(project.project, &info);
    if (!(std::isfinite(info.scaleFactorX) && info.scaleFactorX > 0)) return picture;
    gerbv_image_t* image = project.project->file[0]->image;
    prepareStrokes(image, 1 / info.scaleFactorX, hairlines);
    picture.mask = render(project.project, info);
    int32_t left = picture.mask.width, right = -1, top = picture.mask.height, bottom = -1;
    for (int32_t y = 0; y < picture.mask.height; ++y) {
        for (int32_t x = 0; x < picture.mask.width; ++x) {
            if (!picture.mask.lit[static_cast<size_t>(y) * picture.mask.width + x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) {
        picture.litBox[0] = info.lowerLeftX + left / info.scaleFactorX;
        picture.litBox[1] = info.lowerLeftY + (picture.mask.height - 1 - bottom) / info.scaleFactorY;
        picture.litBox[2] = info.lowerLeftX + (right + 1) / info.scaleFactorX;
        picture.litBox[3] = info.lowerLeftY + (picture.mask.height - top) / info.scaleFactorY;
        picture.litBoxPixel = 1 / info.scaleFactorX;
    }
    return picture;
}
