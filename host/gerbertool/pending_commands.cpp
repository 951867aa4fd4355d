// Commands whose implementation lands separately; they report that they are
// not available yet.
#include "host/gerbertool/commands.h"

int renderVector(const FilterModule&, const RenderOptions& options) {
    return reportError(options.output, "SVG and PDF output are not available yet");
}
