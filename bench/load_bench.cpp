// Loading speed: a synthetic copper layer (traces, arcs, pads of every
// standard shape, a macro pad, regions with clear cut-outs) parsed through the
// module's entry points, as a vector load and as a description.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "filter/gerber_filter.h"

namespace {

std::string makeBoard(int cells) {
    std::string out =
        "G04 synthetic board*\r\n%FSLAX24Y24*%\r\n%MOIN*%\r\n%AMRNDRECT*21,1,$1,$2,0,0,0*1,1,$3,0,0*%\r\n"
        "%ADD10C,0.008*%\r\n%ADD11C,0.060*%\r\n%ADD12R,0.060X0.040*%\r\n%ADD13O,0.080X0.040*%\r\n"
        "%ADD14P,0.070X6X30.0*%\r\n%ADD15C,0.070X0.030*%\r\n%ADD16RNDRECT,0.08X0.05X0.03*%\r\nG75*\r\n";
    int side = 1;
    while (side * side < cells) ++side;
    char line[512];
    for (int n = 0; n < cells; ++n) {
        const int x = (n % side) * 2000;
        const int y = (n / side) * 2000;
        std::snprintf(line, sizeof line,
                      "D10*\r\nX%dY%dD02*\r\nX%dY%dD01*\r\nX%dY%dD01*\r\nG03X%dY%dI400J0D01*\r\nD%d*\r\n"
                      "X%dY%dD03*\r\nX%dY%dD03*\r\n",
                      x + 100, y + 100, x + 900, y + 100, x + 900, y + 900, x + 1300, y + 1300, 11 + n % 6,
                      x + 1500, y + 500, x + 500, y + 1500);
        out += line;
        if (n % 10 == 0) {
            std::snprintf(line, sizeof line,
                          "G36*\r\nX%dY%dD02*\r\nX%dY%dD01*\r\nX%dY%dD01*\r\nX%dY%dD01*\r\nX%dY%dD01*\r\nG37*\r\n"
                          "%%LPC*%%\r\nD11*\r\nX%dY%dD03*\r\n%%LPD*%%\r\n",
                          x + 1100, y + 1100, x + 1900, y + 1100, x + 1900, y + 1900, x + 1100, y + 1900,
                          x + 1100, y + 1100, x + 1500, y + 1500);
            out += line;
        }
    }
    return out + "M02*\r\n";
}

struct BoardFile {
    explicit BoardFile(int cells) {
        char pattern[] = "/tmp/gerber_bench_XXXXXX";
        const int fd = ::mkstemp(pattern);
        path = pattern;
        const std::string text = makeBoard(cells);
        size = text.size();
        if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) path.clear();
        ::close(fd);
    }
    ~BoardFile() { std::remove(path.c_str()); }
    std::string path;
    size_t size = 0;
};

void LoadVector(benchmark::State& state) {
    BoardFile board(static_cast<int>(state.range(0)));
    auto request = std::make_unique<LoadRequest>();
    for (auto _ : state) {
        DrawingRecord drawing{};
        vecInit(&drawing);
        std::memset(request.get(), 0, sizeof(LoadRequest));
        request->fileName = board.path.c_str();
        request->mode = loadModeVector;
        request->drawing = &drawing;
        if (fltLoad(request.get()) != 1) state.SkipWithError("load failed");
        vecFree(&drawing);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * board.size));
}
BENCHMARK(LoadVector)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A description keeping the size (fit mode 1), and one fitting it (mode 2),
// which measures the extents of every shape as a load would.
void Describe(benchmark::State& state) {
    BoardFile board(static_cast<int>(state.range(0)));
    auto request = std::make_unique<InfoRequest>();
    FileDescription description{};
    for (auto _ : state) {
        std::memset(request.get(), 0, sizeof(InfoRequest));
        request->file = krnFileOpen(board.path.c_str(), krnOpenReadText, krnPermitRead);
        request->description = &description;
        request->fitMode = static_cast<int32_t>(state.range(1));
        if (fltInfo(request.get()) != 1) state.SkipWithError("describe failed");
        krnFileClose(request->file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * board.size));
}
BENCHMARK(Describe)->Args({100000, 1})->Args({100000, 2})->ArgNames({"cells", "fit"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
