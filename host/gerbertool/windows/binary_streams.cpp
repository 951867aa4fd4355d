// gerbertool's standard streams carry bytes unchanged on Windows too (JSON
// and Gerber text with LF line ends, as on Linux): binary mode before main.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool streamsInBinaryMode = [] {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

}  // namespace
