// "-" as a file name: standard input copied to a temporary file for the
// module, which reads files by name, and output gathered in a temporary file
// and then copied to standard output.
#pragma once

#include <string>

// A temporary file removed with its owner.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates an empty file in $TMPDIR (or /tmp); false when that fails.
    bool create();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The input files of one command: "-" stands for standard input, read once.
class InputFiles {
public:
    // The file to open for `name`; for "-" the copy of standard input, made at
    // the first use. Empty, with `error` set, when the copy fails.
    std::string resolve(const std::string& name, std::string& error);

private:
    TemporaryFile stdinCopy_;
    bool copied_ = false;
};

// Where a command writes `name`: the name itself, or for "-" a temporary
// file whose bytes finish() copies to standard output.
class OutputFile {
public:
    // False, with `error` set, when the temporary file cannot be made.
    bool open(const std::string& name, std::string& error);
    const std::string& path() const { return path_; }
    bool toStdout() const { return toStdout_; }
    // Copies the temporary file to standard output; false when that fails.
    bool finish(std::string& error);

private:
    TemporaryFile temporary_;
    std::string path_;
    bool toStdout_ = false;
};
