// Commands whose implementation lands separately; they report that they are
// not available yet.
#include "host/gerbertool/commands.h"

int renderVector(const FilterModule&, const RenderOptions& options) {
    return reportError(options.output, "SVG and PDF output are not available yet");
}
int runDraw(const FilterModule&, const std::string& drawingJson, const std::string&) {
    return reportError(drawingJson, "draw is not available yet");
}
int runConvert(const FilterModule&, const std::string& input, const std::string&) {
    return reportError(input, "convert is not available yet");
}
