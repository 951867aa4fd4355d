/*
 * Lets commands work with plain file names while "-" stands for a standard stream. Input is copied
 * whole to a temporary file before its name is handed out; output gathers in a temporary file
 * until finish() sends it on, so finish() must come after the writing. Each temporary file lasts
 * only as long as the InputFiles or OutputFile holding it.
 */
#include "host/gerbertool/standard_streams.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Copies everything from `in` to `out`; false on a read or write failure.
bool copyStream(std::FILE* in, std::FILE* out) {
    std::vector<char> buffer(size_t{1} << 16);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        if (std::fwrite(buffer.data(), 1, n, out) != n) return false;
    // fread gives 0 at the end and on an error alike, so ferror tells them apart; the flush brings
    // out write errors still waiting in the buffer.
    return !std::ferror(in) && std::fflush(out) == 0;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool TemporaryFile::create() {
    const char* folder = std::getenv("TMPDIR");
    if (!folder || !*folder) folder = std::getenv("TEMP");  // Windows' own
    // The process id in the name: MinGW's mkstemp draws its letters from an
    // unseeded rand(), the same in every process.
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/gerbertool-" +
                          std::to_string(::getpid()) + "-XXXXXX";
    // mkstemp replaces the X's in place, so `pattern` then holds the real name. `path_` takes it
    // only on success, which keeps the destructor from unlinking a file never made.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    ::close(fd);
    path_ = pattern;
    return true;
}

std::string InputFiles::resolve(const std::string& name, std::string& error) {
    if (name != "-") return name;
    if (copied_) {
        error = "standard input can be read only once";
        return {};
    }
    // Set before the copying, so a failed attempt is not repeated: part of standard input may be
    // gone by then.
    copied_ = true;
    if (!stdinCopy_.create()) {
        error = "cannot make a temporary file for standard input";
        return {};
    }
    std::unique_ptr<FILE, int (*)(FILE*)> copy(std::fopen(stdinCopy_.path().c_str(), "wb"), std::fclose);
    if (!copy || !copyStream(stdin, copy.get())) {
        error = "cannot copy standard input to a temporary file";
        return {};
    }
    return stdinCopy_.path();
}

bool OutputFile::open(const std::string& name, std::string& error) {
    toStdout_ = name == "-";
    if (!toStdout_) {
        path_ = name;
        return true;
    }
    if (!temporary_.create()) {
        error = "cannot make a temporary file for standard output";
        return false;
    }
    path_ = temporary_.path();
    return true;
}

bool OutputFile::finish(std::string& error) {
    if (!toStdout_) return true;
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path_.c_str(), "rb"), std::fclose);
    if (!in || !copyStream(in.get(), stdout)) {
        error = "cannot write to standard output";
        return false;
    }
    return true;
}
