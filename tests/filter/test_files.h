// Temporary files for tests, removed when the test ends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

// The process id goes into the name: MinGW's mkstemp draws its letters from
// an unseeded rand(), the same in every process, so that test programs run
// side by side would otherwise race for one name.
class TempFile {
public:
    explicit TempFile(const std::string& content, const std::string& suffix = ".gbr") {
        std::string pattern = "/tmp/gerber_test_" + std::to_string(::getpid()) + "_XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        path_ = pattern + suffix;
        ::close(fd);
        std::rename(pattern.c_str(), path_.c_str());
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
