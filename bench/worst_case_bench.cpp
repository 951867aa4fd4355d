// Hostile files and drawings that once cost quadratic time or gigabytes:
// each case at growing sizes, so that the time per element stays flat
// (Google Benchmark fits the complexity) and the peak memory of a load stays
// bounded (measured in a child process of its own: peak_MB). The Budget rows
// are files that ask for more than their size allows, each at the size that
// once took gigabytes or minutes: the time and peak of the call, and its
// result (-15: the budget ended it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "host/nvvector/nvvector_host.h"
#include "kernels/nvimage.h"
#include "kernels/object_types.h"

namespace {

struct TextFile {
    explicit TextFile(const std::string& text) {
        char pattern[] = "/tmp/gerber_worst_XXXXXX";
        const int fd = ::mkstemp(pattern);
        path = pattern;
        if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) path.clear();
        ::close(fd);
    }
    ~TextFile() { std::remove(path.c_str()); }
    std::string path;
};

int32_t loadVector(const std::string& path) {
    DrawingRecord drawing{};
    vecInit(&drawing);
    auto request = std::make_unique<LoadRequest>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    request->fileName = path.c_str();
    request->mode = loadModeVector;
    request->drawing = &drawing;
    const int32_t result = fltLoad(request.get());
    vecFree(&drawing);
    return result;
}

// Peak resident memory, in megabytes, of a child process that runs work once.
double peakMegabytes(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const char* const head = "%FSLAX24Y24*%\n%MOIN*%\n";

// Loads the file in every iteration; counts its elements and measures a
// separate load's peak memory.
void loadCase(benchmark::State& state, const std::string& text, int64_t elements) {
    TextFile file(text);
    for (auto _ : state) {
        if (loadVector(file.path) < 0) state.SkipWithError("load failed");
    }
    state.SetComplexityN(elements);
    state.counters["peak_MB"] = peakMegabytes([&] { loadVector(file.path); });
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

// N macros of distinct names: each AM looked its name up among all before it.
void DistinctMacroNames(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = head;
    for (int64_t i = 0; i < n; ++i) text += "%AMM" + std::to_string(i) + "*1,1,0.01,0,0*%\n";
    text += "%ADD10M0*%\nD10*\nX0Y0D03*\nM02*\n";
    loadCase(state, text, n);
}
BENCHMARK(DistinctMacroNames)->RangeMultiplier(2)->Range(20000, 160000)->Unit(benchmark::kMillisecond)->Complexity();

// Every D code an AD can define, then N selections among them: each selection
// walked the aperture list.
void ApertureSelections(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = head;
    for (int32_t code = 10; code <= 9999; ++code) text += "%ADD" + std::to_string(code) + "C,0.01*%\n";
    for (int64_t i = 0; i < n; ++i) text += "D" + std::to_string(10 + (i * 7919) % 9990) + "*\nX0Y0D03*\n";
    loadCase(state, text, n);
}
BENCHMARK(ApertureSelections)->RangeMultiplier(2)->Range(20000, 160000)->Unit(benchmark::kMillisecond)->Complexity();

// One macro body, one aperture name and one modifier list of N characters:
// growth by a fixed step copied them quadratically.
void LongMacroBody(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string body;
    while (static_cast<int64_t>(body.size()) < n) body += "1,1,0.01,0,0*";
    loadCase(state, std::string(head) + "%AMBIG*" + body + "%\n%ADD10BIG*%\nD10*\nX0Y0D03*\nM02*\n", n);
}
BENCHMARK(LongMacroBody)->RangeMultiplier(4)->Range(1 << 20, 1 << 24)->Unit(benchmark::kMillisecond)->Complexity();

void LongApertureName(benchmark::State& state) {
    const int64_t n = state.range(0);
    loadCase(state, std::string(head) + "%ADD10" + std::string(n, 'N') + ",1*%\nD10*\nX0Y0D03*\nM02*\n", n);
}
BENCHMARK(LongApertureName)->RangeMultiplier(4)->Range(1 << 20, 1 << 24)->Unit(benchmark::kMillisecond)->Complexity();

void LongModifierList(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string modifiers = "0.5";
    while (static_cast<int64_t>(modifiers.size()) < n) modifiers += "X0.5";
    loadCase(state, std::string(head) + "%ADD10C," + modifiers + "*%\nD10*\nX0Y0D03*\nM02*\n", n);
}
BENCHMARK(LongModifierList)->RangeMultiplier(4)->Range(1 << 20, 1 << 24)->Unit(benchmark::kMillisecond)->Complexity();

// D codes of N digits (leading zeros) in AD, in a selection and after G54:
// all of them are the code's, read once.
void LongDCode(benchmark::State& state) {
    const int64_t n = state.range(0);
    const std::string zeros(static_cast<size_t>(n), '0');
    loadCase(state, std::string(head) + "%ADD" + zeros + "10C,1*%\nD" + zeros + "10*\nX0Y0D03*\nG54D" + zeros +
                        "10*\nX1Y1D03*\nM02*\n", n);
}
BENCHMARK(LongDCode)->RangeMultiplier(4)->Range(1 << 20, 1 << 24)->Unit(benchmark::kMillisecond)->Complexity();

// A few bytes asking for gigabytes: a polygon of 150 million vertices, an
// outline declaring 150 million vertices with one point, a moire of two
// thousand million rings 1e-8 thick. Each flashed N times.
void HugeShapesFromTinyFiles(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = std::string(head) + "%ADD10P,1X150000000*%\n%AMOUT*4,1,150000000,0,0,0*%\n%ADD11OUT*%\n"
                       "%AMMOIRE*6,0,0,1,0.00000001,0,2000000000,0.01,1.2,0*%\n%ADD12MOIRE*%\n";
    for (int64_t i = 0; i < n; ++i) text += "D10*\nX0Y0D03*\nD11*\nX0Y0D03*\nD12*\nX0Y0D03*\n";
    loadCase(state, text + "M02*\n", n);
}
BENCHMARK(HugeShapesFromTinyFiles)->RangeMultiplier(4)->Range(1, 64)->Unit(benchmark::kMillisecond)->Complexity();

// One region of N points: a contour grown by a fixed step copied itself
// quadratically.
void LargeRegion(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = std::string(head) + "G36*\nX0Y0D02*\n";
    for (int64_t i = 1; i < n; ++i) text += "X" + std::to_string(i % 10000) + "Y" + std::to_string(i / 10000) + "D01*\n";
    loadCase(state, text + "G37*\nM02*\n", n);
}
BENCHMARK(LargeRegion)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Unit(benchmark::kMillisecond)->Complexity();

int32_t NV_CALL ignoreRow(void*, BitmapRecord*, const uint8_t*, int32_t, int32_t, int32_t, void*) { return 1; }

int32_t loadRaster(const std::string& path, int32_t size) {
    auto request = std::make_unique<LoadRequest>();
    auto host = std::make_unique<BitmapRecord>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    std::memset(host.get(), 0, sizeof(BitmapRecord));
    request->fileName = path.c_str();
    request->mode = loadModeRaster;
    request->width = size;
    request->height = size;
    request->hostBitmap = host.get();
    request->callback = ignoreRow;
    return fltLoad(request.get());
}

// A region of N full turns of one circle of 1000 inches in a format of
// millionths, 35 bytes a turn, loaded as a 1000-pixel raster: the painter
// keeps every cell of its fill and outline (it dropped those past four
// million, which painted streaks), its result is the load's (-1 when memory
// runs out), and its picture is the same in any number of bands.
void RegionTurnsRaster(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = "%FSLAX66Y66*%\n%MOIN*%\n%ADD10C,0.01*%\nD10*\nG75*\nG36*\nX1000000000Y0D02*\n";
    for (int64_t i = 0; i < n; ++i) text += "G03X1000000000Y0I-1000000000J0D01*\n";
    TextFile file(text + "G37*\nM02*\n");
    int32_t result = 0;
    for (auto _ : state) result = loadRaster(file.path, 1000);
    state.SetComplexityN(n);
    state.counters["result"] = result;
    state.counters["peak_MB"] = peakMegabytes([&] { loadRaster(file.path, 1000); });
}
BENCHMARK(RegionTurnsRaster)->RangeMultiplier(4)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity();

// A drawing path of N nodes, each after the first a line with the close bit:
// each close searched back to the figure's move.
void SaveClosingPath(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    DrawingRecord drawing{};
    vecInit(&drawing);
    LayerRecord layer{};
    layer.size = sizeof layer;
    std::memcpy(layer.name, "Layer1", 7);
    layer.flag = 1;
    LayerHandle layerHandle{};
    vecAddLayer(&drawing, &layer, &layerHandle, 4);
    vecSetActiveLayer(&drawing, &layerHandle);
    std::vector<VectorPoint> points(n);
    std::vector<uint8_t> types(n, PATH_LINE_TO_CLOSE);
    for (int32_t i = 0; i < n; ++i) points[i] = VectorPoint{0.001 * (i % 1000), 0.001 * (i / 1000), 0.0, 0};
    types[0] = PATH_MOVE_TO;
    PathRecord path{};
    path.header.size = sizeof path;
    path.header.type = OBJECT_PATH;
    path.points = points.data();
    path.count = n;
    path.types = types.data();
    path.pen.size = sizeof path.pen;
    path.pen.colour = 200;
    ObjectHandle handle{};
    if (vecAddObject(&drawing, 0, OBJECT_PATH, &path, &handle) != 1) state.SkipWithError("no path");
    const std::string out = "/tmp/gerber_worst_save.gbr";
    auto request = std::make_unique<SaveRequest>();
    for (auto _ : state) {
        std::memset(request.get(), 0, sizeof(SaveRequest));
        request->fileName = out.c_str();
        request->mode = saveModeVector;
        request->drawing = &drawing;
        if (fltSave(request.get()) != 1) state.SkipWithError("save failed");
    }
    std::remove(out.c_str());
    vecFree(&drawing);
    state.SetComplexityN(n);
}
BENCHMARK(SaveClosingPath)->RangeMultiplier(2)->Range(25000, 200000)->Unit(benchmark::kMillisecond)->Complexity();

// N flashes of a circle with a round hole in a format of a millionth: each
// a polygon of two loops of about 500 and 350 points, whose every point once
// cost a sine and a cosine (240 us a flash); now a quarter of each loop's
// points do, the other quarters turning the first (75 us).
void HoleFlashes(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = "%FSLAX26Y26*%\n%MOIN*%\n%ADD10C,0.1X0.05*%\nD10*\n";
    for (int64_t i = 0; i < n; ++i) text += "X" + std::to_string(i % 1000 * 1000) + "Y" + std::to_string(i / 1000 * 1000) + "D03*\n";
    text += "M02*\n";
    loadCase(state, text, n);
}
BENCHMARK(HoleFlashes)->RangeMultiplier(4)->Range(1000, 16000)->Unit(benchmark::kMillisecond)->Complexity();

// How a Budget row reads its file: a vector load, a description (fltInfo), or
// a raster load of 1000 by 1000 pixels (gerbertool render).
enum class Call { load, describe, render };

int32_t callOnce(const std::string& path, Call call) {
    if (call == Call::load) return loadVector(path);
    if (call == Call::render) return loadRaster(path, 1000);
    auto request = std::make_unique<InfoRequest>();
    std::memset(request.get(), 0, sizeof(InfoRequest));
    FileDescription description{};
    request->file = krnFileOpen(path.c_str(), krnOpenReadText, krnPermitRead);
    request->description = &description;
    const int32_t result = fltInfo(request.get());
    krnFileClose(request->file);
    return result;
}

void budgetCase(benchmark::State& state, const std::string& text, Call call) {
    TextFile file(text);
    int32_t result = 0;
    for (auto _ : state) result = callOnce(file.path, call);
    state.counters["result"] = result;
    state.counters["file_KB"] = static_cast<double>(text.size()) / 1024.0;
    state.counters["peak_MB"] = peakMegabytes([&] { callOnce(file.path, call); });
}

std::string repeated(const std::string& text, int64_t times) {
    std::string out;
    out.reserve(text.size() * static_cast<size_t>(times));
    for (int64_t i = 0; i < times; ++i) out += text;
    return out;
}

// A region of N full turns of radius 1000 in a format of a millionth: each
// turn flattened into the most pieces an arc may have. Rendered (100 turns,
// 3 KB: 8 s and 5.2 GB with 15 painter threads; 1,000 turns, 2 M points,
// whose peak, once 1.7 GB with 15 threads, now grows little with the
// threads as each band keeps only its share of the region) and described
// (1,000 turns, 35 KB: 18 s).
std::string regionOfTurns(int64_t turns) {
    return "%FSLAX66Y66*%\n%MOIN*%\nG75*\nG36*\nX1000000000Y0D02*\nG03*\n" +
           repeated("X1000000000Y0I-1000000000J0D01*\n", turns) + "G37*\nM02*\n";
}
void BudgetRegionRendered(benchmark::State& state) { budgetCase(state, regionOfTurns(state.range(0)), Call::render); }
BENCHMARK(BudgetRegionRendered)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
void BudgetRegionDescribed(benchmark::State& state) {
    budgetCase(state, regionOfTurns(state.range(0)), Call::describe);
}
BENCHMARK(BudgetRegionDescribed)->Arg(1000)->Unit(benchmark::kMillisecond);

// A polygon aperture of 10,000 vertices flashed N times (10,000: 109 KB, 2.7 GB).
void BudgetPolygonFlashes(benchmark::State& state) {
    budgetCase(state, std::string(head) + "%ADD10P,1X10000*%\nD10*\n" + repeated("X10Y10D03*\n", state.range(0)) +
                          "M02*\n", Call::load);
}
BENCHMARK(BudgetPolygonFlashes)->Arg(10000)->Unit(benchmark::kMillisecond);

// A macro of 100 polygons of 10,000 vertices flashed N times (100: 3 KB, 2.7 GB, 60 s).
void BudgetMacroPolygonFlashes(benchmark::State& state) {
    budgetCase(state, std::string(head) + "%AMPOLY*" + repeated("5,1,10000,0,0,1,0*", 100) +
                          "%\n%ADD10POLY*%\nD10*\n" + repeated("X0Y0D03*\n", state.range(0)) + "M02*\n",
               Call::load);
}
BENCHMARK(BudgetMacroPolygonFlashes)->Arg(100)->Unit(benchmark::kMillisecond);

// A macro of 100,000 assignments selected by 9,999 apertures, each flashed
// once (22 s, quadratic): of equal modifiers (argument 0), which share one
// evaluation, or of distinct ones (1), each paying for its own.
void BudgetMacroAssignments(benchmark::State& state) {
    const bool distinct = state.range(0) == 1;
    std::string text = std::string(head) + "%AMM*";
    for (int32_t i = 0; i < 100000; ++i) text += "$" + std::to_string(i % 9 + 1) + "=" + std::to_string(i) + "*";
    text += "1,1,0.01,0,0*%\n";
    for (int32_t code = 10; code < 10009; ++code) {
        text += "%ADD" + std::to_string(code) + "M" + (distinct ? "," + std::to_string(code) : "") + "*%\n";
    }
    for (int32_t code = 10; code < 10009; ++code) text += "D" + std::to_string(code) + "*\nX0Y0D03*\n";
    budgetCase(state, text + "M02*\n", Call::load);
}
BENCHMARK(BudgetMacroAssignments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A step and repeat of N by N copies of one flash, 36 bytes asking for N^2
// objects (10^8 at 10,000), loaded, rendered and described.
std::string stepAndRepeat(int64_t side) {
    return "%SRX" + std::to_string(side) + "Y" + std::to_string(side) + "I0.1J0.1*%\nX0Y0D03*\n";
}
void BudgetStepAndRepeatLoaded(benchmark::State& state) {
    budgetCase(state, stepAndRepeat(state.range(0)), Call::load);
}
BENCHMARK(BudgetStepAndRepeatLoaded)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
void BudgetStepAndRepeatRendered(benchmark::State& state) {
    budgetCase(state, stepAndRepeat(state.range(0)), Call::render);
}
BENCHMARK(BudgetStepAndRepeatRendered)->Arg(10000)->Unit(benchmark::kMillisecond);
void BudgetStepAndRepeatDescribed(benchmark::State& state) {
    budgetCase(state, stepAndRepeat(state.range(0)), Call::describe);
}
BENCHMARK(BudgetStepAndRepeatDescribed)->Arg(10000)->Unit(benchmark::kMillisecond);

// Block apertures nested N deep, each flashing the one inside twice: 2^N
// flashes from 36 bytes a level (31 levels: 1 KB, 2^31 flashes).
void BudgetNestedBlocks(benchmark::State& state) {
    std::string text = std::string(head) + "%ADD10C,0.1*%\n%ABD100*%\nD10*\nX0Y0D03*\n%AB*%\n";
    const int64_t depth = state.range(0);
    for (int64_t k = 1; k <= depth; ++k) {
        text += "%ABD" + std::to_string(100 + k) + "*%\nD" + std::to_string(99 + k) + "*\nX0Y0D03*\nX0Y0D03*\n%AB*%\n";
    }
    budgetCase(state, text + "D" + std::to_string(100 + depth) + "*\nX0Y0D03*\nM02*\n", Call::load);
}
BENCHMARK(BudgetNestedBlocks)->Arg(10)->Arg(31)->Unit(benchmark::kMillisecond);

// Knock-outs bordered around what follows, N of them after N flashes: each
// area's extents are measured in one walk over the drawing, not one each.
void KnockoutAreas(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::string text = std::string(head) + "%ADD10C,0.1*%\nD10*\n" + repeated("X0Y0D03*\n", n);
    for (int64_t i = 0; i < n; ++i) text += "%KOK0.1*%\nX" + std::to_string(i) + "Y0D03*\n";
    loadCase(state, text + "M02*\n", n);
}
BENCHMARK(KnockoutAreas)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
