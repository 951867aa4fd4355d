// compare_gerbv: renders Gerber files with the module and with gerbv over the
// same window and reports where the pictures disagree. Each file is handled
// in a process of its own, several at a time, so that a crash or a hang of
// either reader costs that file only.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/compare_gerbv/pictures.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string module;
    std::vector<std::string> inputs;
    std::string images;  // folder for the pictures of each file, none when empty
    int32_t longSide = 1000;
    int32_t tolerance = 2;
    int64_t allowed = 8;  // differing pixels a file may have and still agree (stray pixels of rounding)
    int jobs = 0;
    bool tsv = false;
    bool hairlines = false;  // gerbv's round strokes one pixel wide instead of their true width
    // CPU seconds a file's comparison may take (see limitTime).
    int timeoutSeconds = 120;
};

struct Outcome {
    // agree, differ, nothing (the module draws nothing where gerbv draws),
    // neither (both draw nothing), only-ours (gerbv draws nothing or fails
    // where the module draws), crashed, timeout
    std::string verdict;
    // The module's own return code; 1 means that it produced a picture, and the window and size
    // below are filled only then.
    int32_t result = 0;
    bool gerbvDraws = false;
    Difference difference;
    Window window;
    int32_t width = 0;
    int32_t height = 0;
};

const char usage[] =
    "usage: compare_gerbv [--module LIB] [--size PIXELS] [--tolerance PIXELS] [--allow PIXELS]\n"
    "                     [--jobs N] [--images DIR] [--tsv] [--hairlines] FILE_OR_DIR...\n";

std::string executableFolder() {
    std::array<char, 4096> buffer{};
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return ".";
    return fs::path(std::string(buffer.data(), static_cast<size_t>(length))).parent_path().string();
}

// Bounds the comparison of one file, in its own process: by the CPU time it
// spends (SIGXCPU past `seconds`, SIGKILL a second later), which other
// processes of a busy machine do not stretch, so that whether a file counts
// as hanging depends on the file, not on the machine's load; and by ten times
// as long on the clock (SIGALRM), for one that waits without working.
void limitTime(int seconds) {
    const rlim_t limit = static_cast<rlim_t>(std::max(seconds, 1));
    const rlimit cpu = {limit, limit + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::alarm(static_cast<unsigned>(10 * limit));
}

bool stoppedByLimit(int signal) { return signal == SIGXCPU || signal == SIGKILL || signal == SIGALRM; }

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--module" && hasValue) options.module = argv[++i];
        else if (arg == "--size" && hasValue) options.longSide = std::atoi(argv[++i]);
        else if (arg == "--tolerance" && hasValue) options.tolerance = std::atoi(argv[++i]);
        else if (arg == "--allow" && hasValue) options.allowed = std::atoll(argv[++i]);
        else if (arg == "--jobs" && hasValue) options.jobs = std::atoi(argv[++i]);
        else if (arg == "--images" && hasValue) options.images = argv[++i];
        else if (arg == "--timeout" && hasValue) options.timeoutSeconds = std::atoi(argv[++i]);
        else if (arg == "--tsv") options.tsv = true;
        else if (arg == "--hairlines") options.hairlines = true;
        else if (!arg.empty() && arg[0] == '-') return false;
        else options.inputs.push_back(arg);
    }
    if (options.module.empty()) options.module = executableFolder() + "/libgerber_filter.so";
    if (options.jobs <= 0) options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return !options.inputs.empty() && options.longSide > 0 && options.tolerance >= 0;
}

// Every file under the inputs, sorted; the corpus's own notes are left out.
std::vector<std::string> listFiles(const std::vector<std::string>& inputs) {
    std::vector<std::string> files;
    for (const std::string& input : inputs) {
        // Whatever is no directory is taken as named, even one of the notes skipped below.
        if (!fs::is_directory(input)) {
            files.push_back(input);
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(input)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            if (name == "MANIFEST.tsv" || name == "README.md") continue;
            files.push_back(entry.path().string());
        }
    }
    // Directory iteration has no fixed order; sorting makes two runs comparable line by line.
    std::sort(files.begin(), files.end());
    return files;
}

std::string imageStem(const Options& options, const std::string& file) {
    std::string name = file;
    for (const std::string& input : options.inputs)
        if (fs::is_directory(input)) name = fs::relative(file, input).string();
    std::replace(name.begin(), name.end(), '/', '_');
    return (fs::path(options.images) / name).string();
}

// What a render in another process hands back, before its pixels.
struct SharedHeader {
    // Plain values only: the mask's vector cannot be shared this way, since its pointer would
    // refer to the child's own memory.
    int32_t loaded;
    int32_t width;
    int32_t height;
    double litBox[4];
    double litBoxPixel;
};

// Runs one of gerbv's renders in a process of its own, since gerbv aborts on
// some malformed files; the mask comes back through shared memory.
template <typename Render>
GerbvPicture isolated(int32_t maxWidth, int32_t maxHeight, Render render) {
    GerbvPicture picture;
    const size_t pixels = static_cast<size_t>(maxWidth) * static_cast<size_t>(maxHeight);
    const size_t bytes = sizeof(SharedHeader) + pixels;
    // Shared and anonymous, so what the child writes is seen by the parent. It must be mapped
    // before the fork and sized for the largest picture expected.
    void* shared = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // Without shared memory the render runs in this process, and a crash of gerbv then costs the
    // whole comparison of this file.
    if (shared == MAP_FAILED) return render();
    auto* header = static_cast<SharedHeader*>(shared);
    auto* lit = static_cast<uint8_t*>(shared) + sizeof(SharedHeader);
    const pid_t pid = ::fork();
    // The child leaves through _exit, so that exit handlers and output buffers copied from the
    // parent do not run a second time.
    if (pid == 0) {
        const GerbvPicture drawn = render();
        // A picture larger than the room set aside is reported as not loaded with size 0, instead
        // of being written past the end of the mapping.
        const bool fits = drawn.mask.width <= maxWidth && drawn.mask.height <= maxHeight;
        header->loaded = drawn.loaded && fits;
        header->width = fits ? drawn.mask.width : 0;
        header->height = fits ? drawn.mask.height : 0;
        std::copy(drawn.litBox, drawn.litBox + 4, header->litBox);
        header->litBoxPixel = drawn.litBoxPixel;
        if (fits) std::copy(drawn.mask.lit.begin(), drawn.mask.lit.end(), lit);
        ::_exit(0);
    }
    int status = 0;
    // Only a normal exit with status 0 means that the header and pixels are complete; an abort
    // inside gerbv ends the child by a signal.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        picture.crashed = true;
    } else {
        picture.loaded = header->loaded != 0;
        picture.mask.width = header->width;
        picture.mask.height = header->height;
        std::copy(header->litBox, header->litBox + 4, picture.litBox);
        picture.litBoxPixel = header->litBoxPixel;
        // Copied out before the mapping goes away. A size of 0 gives an empty mask.
        picture.mask.lit.assign(lit, lit + static_cast<size_t>(header->width) * static_cast<size_t>(header->height));
    }
    ::munmap(shared, bytes);
    return picture;
}

// How many of the module's pixels gerbv's picture reaches beyond the module's
// window on its farthest side (copies of a step and repeat, an image offset),
// beyond the tolerance and the coarser fitted picture's own pixel.
// Whether every pixel along the picture's edges is lit: a negative image's
// field, which gerbv spreads over its whole canvas, margins included.
bool litToItsEdges(const Mask& mask) {
    if (mask.width <= 0 || mask.height <= 0) return false;
    const auto lit = [&](int32_t x, int32_t y) {
        return mask.lit[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + static_cast<size_t>(x)] != 0;
    };
    for (int32_t x = 0; x < mask.width; ++x)
        if (!lit(x, 0) || !lit(x, mask.height - 1)) return false;
    for (int32_t y = 0; y < mask.height; ++y)
        if (!lit(0, y) || !lit(mask.width - 1, y)) return false;
    return true;
}

int32_t reachBeyond(const Window& window, int32_t width, int32_t height, const GerbvPicture& fitted,
                    int32_t tolerance) {
    if (!(fitted.litBoxPixel > 0)) return 0;
    // Its lit box is then its canvas, and says nothing of what it draws
    // beyond the module's picture.
    if (litToItsEdges(fitted.mask)) return 0;
    const double pixel = 1 / window.pixelsPerUnit;
    const double slack = (tolerance + 1) * pixel + fitted.litBoxPixel;
    const double right = window.left + width * pixel;
    const double bottom = window.top - height * pixel;
    const double beyond = std::max({window.left - fitted.litBox[0], fitted.litBox[2] - right,
                                    bottom - fitted.litBox[1], fitted.litBox[3] - window.top});
    if (!(beyond > slack)) return 0;
    return static_cast<int32_t>(std::min(beyond * window.pixelsPerUnit, 1e9));
}

Outcome compareFile(FltLoadFunction load, const Options& options, const std::string& file) {
    Outcome outcome;
    const ModulePicture ours = paintWithModule(load, file, options.longSide);
    outcome.result = ours.result;
    if (ours.result != 1) {
        const GerbvPicture theirs = isolated(options.longSide, options.longSide,
                                             [&] { return paintWithGerbvFitted(file, options.longSide, options.hairlines); });
        outcome.gerbvDraws = theirs.loaded && countLit(theirs.mask) > 0;
        outcome.verdict = outcome.gerbvDraws ? "nothing" : "neither";
        if (!options.images.empty() && theirs.loaded)
            writeMaskPng(imageStem(options, file) + ".gerbv.png", theirs.mask);
        return outcome;
    }
    outcome.window = ours.window;
    outcome.width = ours.mask.width;
    outcome.height = ours.mask.height;
    GerbvPicture theirs = isolated(ours.mask.width, ours.mask.height, [&] {
        return paintWithGerbv(file, ours.window, ours.mask.width, ours.mask.height, options.hairlines);
    });
    if (!theirs.loaded) {
        theirs.mask = ours.mask;
        std::fill(theirs.mask.lit.begin(), theirs.mask.lit.end(), 0);
    }
    outcome.difference = compareMasks(ours.mask, theirs.mask, options.tolerance);
    outcome.gerbvDraws = outcome.difference.litGerbv > 0;
    if (theirs.loaded) {
        const GerbvPicture fitted = isolated(options.longSide, options.longSide,
                                             [&] { return paintWithGerbvFitted(file, options.longSide, options.hairlines); });
        outcome.gerbvDraws = outcome.gerbvDraws || countLit(fitted.mask) > 0;
        outcome.difference.beyondWindow =
            reachBeyond(ours.window, ours.mask.width, ours.mask.height, fitted, options.tolerance);
    }
    const int64_t bad = outcome.difference.onlyOurs + outcome.difference.onlyGerbv;
    if (!outcome.gerbvDraws)
        outcome.verdict = "only-ours";
    else
        outcome.verdict = bad <= options.allowed && outcome.difference.beyondWindow == 0 ? "agree" : "differ";
    if (!options.images.empty()) {
        const std::string stem = imageStem(options, file);
        writeMaskPng(stem + ".ours.png", ours.mask);
        writeMaskPng(stem + ".gerbv.png", theirs.mask);
        writeOverlayPng(stem + ".overlay.png", ours.mask, theirs.mask);
    }
    return outcome;
}

// One tab-separated line: index, file, verdict, module result, whether gerbv
// draws, lit pixels of each, pixels only in ours and only in gerbv's, the
// share of the lit pixels that differ, the box of the differences in pixels
// and in inches (the drawing's unit), the picture's size, how many of the
// differing pixels lie on the picture's border, and how far gerbv draws beyond the picture
// (in pixels; 0 when within the tolerance).
std::string formatOutcome(size_t index, const std::string& file, const Outcome& o) {
    const Difference& d = o.difference;
    const int64_t bad = d.onlyOurs + d.onlyGerbv;
    // Measured against the larger of the two pictures, with at least 1 to avoid dividing by zero.
    // Two pictures without a common pixel can reach 200 percent.
    const double share = 100.0 * static_cast<double>(bad) / static_cast<double>(std::max<int64_t>(1, std::max(d.litOurs, d.litGerbv)));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Outcomes made up for crashed files have no differing pixels, so their box stays at zero.
    if (bad > 0 && o.window.pixelsPerUnit > 0) {
        x0 = o.window.left + d.boxLeft / o.window.pixelsPerUnit;
        // The box covers whole pixels, hence the 1 added on the far sides. Since y runs upwards in
        // the drawing, the top row gives the larger value, y1.
        x1 = o.window.left + (d.boxRight + 1) / o.window.pixelsPerUnit;
        y1 = o.window.top - d.boxTop / o.window.pixelsPerUnit;
        y0 = o.window.top - (d.boxBottom + 1) / o.window.pixelsPerUnit;
    }
    std::array<char, 8192> line{};
    std::snprintf(line.data(), line.size(),
                  "%zu\t%s\t%s\t%d\t%d\t%lld\t%lld\t%lld\t%lld\t%.3f\t%d,%d,%d,%d\t%.5g,%.5g,%.5g,%.5g\t%dx%d\t%lld\t%lld\n", index,
                  file.c_str(), o.verdict.c_str(), o.result, o.gerbvDraws ? 1 : 0, static_cast<long long>(d.litOurs),
                  static_cast<long long>(d.litGerbv), static_cast<long long>(d.onlyOurs),
                  static_cast<long long>(d.onlyGerbv), share, d.boxLeft, d.boxTop, d.boxRight, d.boxBottom, x0, y0,
                  x1, y1, o.width, o.height, static_cast<long long>(d.onBorder),
                  static_cast<long long>(d.beyondWindow));
    return line.data();
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Empty fields are kept, so positions stay fixed; a line without a tab gives a single
        // field.
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// Runs every file in a child process, at most `jobs` at a time; returns one
// line per file, in the files' order.
std::vector<std::string> runAll(FltLoadFunction load, const Options& options, const std::vector<std::string>& files) {
    std::vector<std::string> lines(files.size());
    int channel[2];
    if (::pipe(channel) != 0) return lines;
    std::map<pid_t, size_t> running;
    std::string pending;
    size_t next = 0;
    auto drain = [&](int timeoutMs) {
        pollfd p{channel[0], POLLIN, 0};
        while (::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN)) {
            std::array<char, 65536> buffer;
            const ssize_t n = ::read(channel[0], buffer.data(), buffer.size());
            if (n <= 0) break;
            pending.append(buffer.data(), static_cast<size_t>(n));
            timeoutMs = 0;
        }
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            const size_t index = std::strtoull(line.c_str(), nullptr, 10);
            if (index < lines.size()) lines[index] = line;
        }
    };
    while (next < files.size() || !running.empty()) {
        while (next < files.size() && running.size() < static_cast<size_t>(options.jobs)) {
            const size_t index = next++;
            std::fflush(stdout);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(channel[0]);
                // gerbv reports every irregularity of a file on stderr.
                const int quiet = ::open("/dev/null", O_WRONLY);
                if (quiet >= 0) ::dup2(quiet, 2);
                limitTime(options.timeoutSeconds);
                const std::string line = formatOutcome(index, files[index], compareFile(load, options, files[index]));
                // One write of less than a pipe buffer reaches the parent whole.
                const ssize_t written = ::write(channel[1], line.data(), line.size());
                ::_exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
            }
            if (pid < 0) {
                Outcome crashed;
                crashed.verdict = "crashed";
                lines[index] = formatOutcome(index, files[index], crashed);
                continue;
            }
            running[pid] = index;
        }
        drain(20);
        int status = 0;
        pid_t done;
        while ((done = ::waitpid(-1, &status, WNOHANG)) > 0) {
            const auto child = running.find(done);
            if (child == running.end()) continue;
            const size_t index = child->second;
            running.erase(child);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                drain(0);
                if (lines[index].empty()) {
                    Outcome crashed;
                    crashed.verdict = WIFSIGNALED(status) && stoppedByLimit(WTERMSIG(status)) ? "timeout" : "crashed";
                    lines[index] = formatOutcome(index, files[index], crashed);
                }
            }
        }
    }
    drain(0);
    ::close(channel[0]);
    ::close(channel[1]);
    for (size_t i = 0; i < files.size(); ++i) {
        if (!lines[i].empty()) continue;
        Outcome lost;
        lost.verdict = "crashed";
        lines[i] = formatOutcome(i, files[i], lost);
    }
    return lines;
}

void printReport(const std::vector<std::string>& lines) {
    std::map<std::string, int> counts;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = splitTabs(line.substr(0, line.size() - 1));
        if (f.size() < 13) continue;
        const std::string& verdict = f[2];
        ++counts[verdict];
        if (verdict == "agree" || verdict == "neither") continue;
        if (verdict == "only-ours") {
            std::printf("GERBV   %s: gerbv draws nothing (or fails) where the module draws\n", f[1].c_str());
            continue;
        }
        if (verdict == "nothing") {
            std::printf("NOTHING %s: the module's result is %s, gerbv draws a picture\n", f[1].c_str(), f[3].c_str());
        } else if (verdict == "differ") {
            const std::string beyond =
                f.size() > 14 && f[14] != "0" ? "; gerbv draws up to " + f[14] + " px beyond the picture" : "";
            std::printf("DIFFER  %s: %lld px (%s%%) differ, %s only here, %s only in gerbv's%s; inside the picture "
                        "at %s px, %s in inches (%s)\n",
                        f[1].c_str(), std::atoll(f[7].c_str()) + std::atoll(f[8].c_str()), f[9].c_str(),
                        f[7].c_str(), f[8].c_str(), beyond.c_str(), f[10].c_str(), f[11].c_str(), f[12].c_str());
        } else {
            std::printf("%s %s\n", verdict == "timeout" ? "TIMEOUT" : "CRASHED", f[1].c_str());
        }
    }
    std::printf("%zu files: %d agree, %d differ, %d load as nothing where gerbv draws, %d drawn by neither, "
                "%d drawn by the module only",
                lines.size(), counts["agree"], counts["differ"], counts["nothing"], counts["neither"],
                counts["only-ours"]);
    if (counts["crashed"] + counts["timeout"] > 0)
        std::printf(", %d crashed, %d timed out", counts["crashed"], counts["timeout"]);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(usage, stderr);
        return 64;
    }
    std::string error;
    // Loaded before any fork, so a bad module path is reported once and not per file.
    const FltLoadFunction load = openModule(options.module, error);
    if (!load) {
        std::fprintf(stderr, "compare_gerbv: %s\n", error.c_str());
        return 1;
    }
    // Made before the children start, as they write their pictures there on their own.
    if (!options.images.empty()) fs::create_directories(options.images);
    const std::vector<std::string> files = listFiles(options.inputs);
    const std::vector<std::string> lines = runAll(load, options, files);
    if (options.tsv) {
        // Leaves out the index in front, which served only to order the lines.
        for (const std::string& line : lines) std::fputs(line.c_str() + line.find('\t') + 1, stdout);
        return 0;
    }
    printReport(lines);
    // The exit status does not reflect the comparison: differing or crashed files also end with 0,
    // so a caller has to read the output.
    return 0;
}
