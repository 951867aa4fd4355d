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
#include <fstream>
#include <string>

#include "filter/test_files.h"
#include "host/gerbertool/drawing_json_read.h"
#include "host/nvvector/nvvector_host.h"
#include "kernels/nvvector.h"
#include "writer/save_driver.h"

namespace writer_test {

inline constexpr const char* header =
    "G04 Norvane Products RS-274X Output*\r\n\r\n%FSLAX43Y43*%\r\n%MOIN*%\r\n%ASAXBY*%\r\n"
    "%SFA1.000000B1.000000*%\r\n%IPPOS*%\r\n";
inline constexpr const char* trailer = "\r\n%M02*%\r\n";

// A drawing of the test's own, freed with it.
class Drawing {
public:
    Drawing() {
        std::memset(&record_, 0, sizeof record_);
        vecInit(&record_);
    }
    ~Drawing() { vecFree(&record_); }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    DrawingRecord* get() { return &record_; }

private:
    DrawingRecord record_;
};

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

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A path for an output file, removed with the object.
class OutputFile {
public:
    OutputFile() {
        // The process id in the name, as TempFile has it.
        std::string pattern = "/tmp/gerber_writer_" + std::to_string(::getpid()) + "_XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        ::close(fd);
        path_ = pattern;
    }
    ~OutputFile() { ::unlink(path_.c_str()); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    const std::string& path() const { return path_; }
    std::string text() const { return readAll(path_); }

private:
    std::string path_;
};

struct Saved {
    int32_t result;
    std::string text;
};

inline Saved save(DrawingRecord* drawing) {
    OutputFile file;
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
