// SVG and PDF output needs cairo's vector surfaces, which the Windows build
// does not have: the command says so instead of writing anything.
#include "host/gerbertool/commands.h"

int renderVector(const FilterModule& /*module*/, const RenderOptions& options) {
    return reportError(options.output, "SVG and PDF output is not available on Windows; render to .png");
}
