// Layer stacks: the layers as loaded, and the frame they share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/gerbertool/commands.h"
#include "host/gerbertool/host_drawing.h"
#include "host/nvvector/painter.h"

namespace stack {

struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

struct Layer {
    std::unique_ptr<HostDrawing> drawing;
    bool drawn = false;  // it has objects
    Box extents;
    Rgba colour;
};

// Drawing units to image pixels: uniform scale, Y up, the frame centred.
struct Frame {
    Box box;
    double scale = 1;
    double left = 0;  // pixel position of box.minX
    double top = 0;   // pixel position of box.maxY

    // The area a layer's own extents occupy; the painter fits a drawing's
    // extents into its area, so this puts every layer in its place.
    nvvector::PaintArea areaOf(const Box& extents) const {
        return {left + (extents.minX - box.minX) * scale, top + (box.maxY - extents.maxY) * scale,
                extents.width() * scale, extents.height() * scale};
    }
};

// Paints the stack as SVG or PDF into `output`: the background, then each
// layer as a group of its own in its colour and alpha. Returns the exit
// status. Beside renderVector in render_vector.cpp, as it needs cairo's
// vector surfaces.
int stackToVector(const std::vector<Layer>& layers, const Frame& frame, ImageSize size, const std::string& output,
                  const RenderOptions& options);

}  // namespace stack
