// Temporary files for tests, removed when the test ends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

class TempFile {
public:
    explicit TempFile(const std::string& content, const std::string& suffix = ".gbr") {
        char pattern[] = "/tmp/gerber_test_XXXXXX";
        const int fd = ::mkstemp(pattern);
        path_ = std::string(pattern) + suffix;
        ::close(fd);
        std::rename(pattern, path_.c_str());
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
