// gerbertool's drawing JSON reader over any text: no exception escapes, a
// refusal is one line, an accepted drawing holds readable objects, and the
// module saves it (to /dev/null) with a known result.
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/gerbertool/drawing_json_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::Drawing drawing;
    const std::string error = readDrawingJson(text, drawing.get());
    if (!error.empty()) {
        if (error.find('\n') != std::string::npos) fuzz::fail("a refusal of more than one line: %s", error.c_str());
        return 0;
    }
    fuzz::walkObjects(drawing.get());
    const int32_t result = fuzz::saveVector("/dev/null", drawing.get());
    if (result != 1 && result != -9) fuzz::fail("the save of a drawing from JSON gave %d", result);
    return 0;
}
