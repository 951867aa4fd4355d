// Temporary files for tests, removed when the test is done with them, and
// whole files read back as bytes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file in the temporary folder holding `content`, its name ending in
// `suffix`, removed with the object.
//
// The process id goes into the name: MinGW's mkstemp draws its letters from
// an unseeded rand(), the same in every process, so that test programs run
// side by side would otherwise race for one name.
class TempFile {
public:
    explicit TempFile(const std::string& content = "", const std::string& suffix = ".gbr") {
        std::string pattern = "/tmp/gerber_test_" + std::to_string(::getpid()) + "_XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) ::close(fd);
        path_ = pattern + suffix;
        if (!suffix.empty()) std::rename(pattern.c_str(), path_.c_str());
        if (std::FILE* file = std::fopen(path_.c_str(), "wb")) {
            std::fwrite(content.data(), 1, content.size(), file);
            std::fclose(file);
        }
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    // What the file holds now.
    std::string text() const { return readFile(path_); }

private:
    std::string path_;
};

// A name in the temporary folder that no file has: a TempFile's, removed again.
inline std::string unusedPath(const std::string& suffix = "") { return TempFile("", suffix).path(); }

}  // namespace test_support
