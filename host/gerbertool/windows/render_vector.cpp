// SVG and PDF output needs cairo's vector surfaces, which the Windows build
// does not have: the commands say so instead of writing anything.
#include "host/gerbertool/commands.h"
#include "host/gerbertool/layer_stack.h"

namespace {

constexpr const char* noVectorOutput = "SVG and PDF output is not available on Windows; render to .png";

}  // namespace

int renderVector(const FilterModule& /*module*/, const std::string& /*input*/, const std::string& /*output*/,
                 const RenderOptions& options) {
    return reportError(options.output, noVectorOutput);
}

namespace stack {

int stackToVector(const std::vector<Layer>& /*layers*/, const Frame& /*frame*/, ImageSize /*size*/,
                  const std::string& /*output*/, const RenderOptions& options) {
    return reportError(options.output, noVectorOutput);
}

}  // namespace stack
