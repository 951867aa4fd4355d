// gerbertool convert: a vector load of a Gerber file, saved again through the
// module's fltSave.
#include "host/gerbertool/commands.h"
#include "host/gerbertool/host_drawing.h"
#include "host/gerbertool/save_request.h"

int runConvert(const FilterModule& module, const std::string& input, const std::string& output) {
    HostDrawing drawing;
    if (!drawing.ready()) return reportError(input, "the vector kernel cannot create a drawing");
    const int32_t loaded = loadVector(module, input, drawing.get());
    // A failed load writes nothing; a file with nothing to draw is still saved
    // (header and trailer) and reported as such.
    if (loaded < 0) return reportResult(input, loaded);
    const int32_t saved = saveDrawing(module, drawing.get(), output);
    if (saved != 1) return reportResult(output, saved);
    return reportResult(input, loaded);
}
