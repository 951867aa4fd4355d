// Drawings for the writer's tests: built from the drawing JSON in the real
// stand-in kernel, saved, and read back as bytes.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#if defined(_WIN32)
#include <io.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>

#include "host/gerbertool/drawing_json_read.h"
#include "host/nvvector/nvvector_host.h"
#include "kernels/nvvector.h"
#include "support/drawing.h"
#include "support/packed.h"
#include "support/temp_file.h"
#include "writer/save_driver.h"

namespace writer_test {

inline constexpr const char* header =
    "G04 Norvane Products RS-274X Output*\r\n\r\n%FSLAX43Y43*%\r\n%MOIN*%\r\n%ASAXBY*%\r\n"
    "%SFA1.000000B1.000000*%\r\n%IPPOS*%\r\n";
inline constexpr const char* trailer = "\r\n%M02*%\r\n";

using test_support::Drawing;
using test_support::packed;
using test_support::readFile;
using test_support::TempFile;
using test_support::unusedPath;

// Builds the drawing from a JSON text; fails the test on a refusal.
inline void build(Drawing& drawing, const std::string& json) {
    const std::string error = readDrawingJson(json, drawing.get());
    ASSERT_EQ(error, "") << json;
}

// One layer "Layer1" holding `objects` (a JSON array's inside).
inline std::string layer(const std::string& objects, uint32_t background = 0) {
    return R"({"background":)" + std::to_string(background) + R"(,"layers":[{"name":"Layer1","objects":[)" +
           objects + "]}]}";
}

struct Saved {
    int32_t result;
    std::string text;
};

inline Saved save(DrawingRecord* drawing) {
    TempFile file;
    const int32_t result = saveGerber(drawing, file.path().c_str());
    return {result, file.text()};
}

// The statements of a file between header and trailer, one per line as the
// test tables write them: each line of `lines` begins with CR LF in the file.
inline std::string statements(const std::string& lines) {
    std::string out;
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        if (end > start) out += "\r\n" + lines.substr(start, end - start);
        start = end + 1;
    }
    return out;
}

inline std::string file(const std::string& lines) { return header + statements(lines) + trailer; }

// Open descriptors of this process, to see that a save closed its file.
inline int openDescriptors() {
    int count = 0;
    for (int fd = 0; fd < 4096; ++fd)
#if defined(_WIN32)
        if (::_get_osfhandle(fd) != -1) ++count;
#else
        if (::fcntl(fd, F_GETFD) != -1) ++count;
#endif
    return count;
}

}  // namespace writer_test
