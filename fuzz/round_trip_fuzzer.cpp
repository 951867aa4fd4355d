// Load, save and load again: whenever the first load draws something, the
// save succeeds, the saved file loads with 1, and both drawings paint the
// same picture (compared away from edges, which the saved file's rounding of
// coordinates may shift by a pixel or two). Both drawings are compared as far
// as the writer, which writes thousandths of an inch, can keep them: lines of
// no length and arcs of no sweep dropped, everything within the written
// rounding, and an arc of a few thousandths' radius within its diameter.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/round_trip_view.h"
#include "host/nvimage/nvimage_host.h"

namespace {

constexpr int32_t pictureSize = 128;
// The writer takes drawing coordinates as inches and keeps three decimals.
constexpr double savedRounding = 0.0005;
constexpr int32_t largestRadius = 6;
// The writer refuses (-9) a coordinate of more than 19 digits of thousandths.
// An arc's centre offset may be twice the drawing's reach, or, on an arc of
// almost no sweep, as long as its radius however small its extent.
constexpr double unwritableReach = 0.5e16;
constexpr double largestComparedRadius = 1000.0;
// An arc of a radius within a few thousandths keeps neither its radius nor
// its sweep when written: its centre and ends each move by up to half a
// thousandth, so that it may read back as any part of a circle a thousandth
// and a half wider, or as the whole circle. What it paints stays within its
// diameter and a thousandth of the original.
constexpr double smallArcRadius = 0.005;

fuzz::Extents frameAround(const fuzz::Extents& a, const fuzz::Extents& b) {
    fuzz::Extents frame{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
                        std::max(a.maxY, b.maxY)};
    const double margin = 0.05 * std::max({frame.maxX - frame.minX, frame.maxY - frame.minY, 1e-3});
    return {frame.minX - margin, frame.minY - margin, frame.maxX + margin, frame.maxY + margin};
}

// Spoils the saved file as a faulty writer would write it, for the tests
// that show the comparison sees such faults: as ROUND_TRIP_PLANTED_FAULT
// says, "turn" writes every arc the other way round, "clear" writes every
// clear layer dark, and "outline" writes every region as its outline.
void plantFault(fuzz::MemoryFile& saved) {
    const char* fault = std::getenv("ROUND_TRIP_PLANTED_FAULT");
    if (!fault || !*fault) return;
    std::ifstream in(saved.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string planted = fault;
    const auto replaceAll = [&text](const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    if (planted == "turn") {
        replaceAll("G02", "G0#");
        replaceAll("G03", "G02");
        replaceAll("G0#", "G03");
    } else if (planted == "clear") {
        replaceAll("%LPC*%", "%LPD*%");
    } else if (planted == "outline") {
        replaceAll("G36*", "");
        replaceAll("G37*", "");
    } else {
        fuzz::fail("no planted fault is called \"%s\"", fault);
    }
    saved.write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile input("round_trip_in");
    static fuzz::MemoryFile saved("round_trip_saved");
    input.write(data, size);
    const int32_t liveBefore = krnTestLiveBlocks();
    {
        fuzz::Drawing first;
        if (fuzz::loadVector(input.path(), first.get()) != 1) return 0;
        fuzz::walkObjects(first.get());
        const int32_t save = fuzz::saveVector(saved.path(), first.get());
        fuzz::Extents reached{};
        const fuzz::ArcSummary arcs = fuzz::summariseArcs(first.get(), smallArcRadius);
        if (save == -9 && fuzz::extentsOf(first.get(), reached) &&
            std::max({std::fabs(reached.minX), std::fabs(reached.maxX), std::fabs(reached.minY),
                      std::fabs(reached.maxY), arcs.largestRadius}) >= unwritableReach)
            return 0;
        if (save != 1) fuzz::fail("the save of a drawing that loaded with 1 gave %d", save);
        plantFault(saved);
        fuzz::Drawing second;
        const int32_t reload = fuzz::loadVector(saved.path(), second.get());
        fuzz::walkObjects(second.get());
        const int32_t written = fuzz::asTheWriterSavesIt(first.get());
        fuzz::asTheWriterSavesIt(second.get());
        if (reload != 1 && written > 0) fuzz::fail("the saved file loads with %d", reload);
        fuzz::Extents a{}, b{};
        // The writer turns degrees into radians with the single-precision pi
        // its stored files were written with, which moves an arc's ends by up
        // to 4e-7 of its radius: past a radius of 1,000 inches that is more
        // than the written rounding, and only the result codes are checked.
        const bool absurdArc = arcs.largestRadius > largestComparedRadius;
        if (reload == 1 && !absurdArc && fuzz::extentsOf(first.get(), a) && fuzz::extentsOf(second.get(), b)) {
            // Nothing of the saved file reaches beyond the drawing by more than
            // the written rounding, a hairline's thinnest aperture and, far
            // from the origin, what rebuilding an arc from rounded numbers
            // moves (and the writer's single-precision pi, 3e-8 of a radius):
            // this also sees hairlines, which the pictures do not.
            const double arcAllowance =
                arcs.largestSmallRadius > 0 ? 2 * arcs.largestSmallRadius + 2 * savedRounding : 0.0;
            const double reach = 4 * savedRounding + arcAllowance +
                                 1e-6 * std::max({std::fabs(a.minX), std::fabs(a.maxX), std::fabs(a.minY),
                                                  std::fabs(a.maxY)});
            if (b.minX < a.minX - reach || b.minY < a.minY - reach || b.maxX > a.maxX + reach ||
                b.maxY > a.maxY + reach)
                fuzz::fail("the saved file reaches from (%g, %g) to (%g, %g), the drawing from (%g, %g) to (%g, %g)",
                           b.minX, b.minY, b.maxX, b.maxY, a.minX, a.minY, a.maxX, a.maxY);
            const fuzz::Extents frame = frameAround(a, b);
            const double span = std::max(frame.maxX - frame.minX, frame.maxY - frame.minY);
            const double pixelsPerUnit = pictureSize / span;
            const double shift = 2 + std::ceil((2 * savedRounding + arcAllowance) * pixelsPerUnit);
            if (std::isfinite(span) && span < 1e7 && shift <= largestRadius) {
                const auto radius = static_cast<int32_t>(shift);
                const fuzz::Picture before = fuzz::paintFramed(first.get(), frame, pictureSize);
                const fuzz::Picture after = fuzz::paintFramed(second.get(), frame, pictureSize);
                const int32_t differences = fuzz::interiorDifferences(before, after, radius);
                if (const char* folder = std::getenv("FUZZ_PICTURES")) {
                    fuzz::writePicture(before, std::string(folder) + "/before.ppm");
                    fuzz::writePicture(after, std::string(folder) + "/after.ppm");
                }
                if (differences > 8 + pictureSize * pictureSize / 1000)
                    fuzz::fail("the saved file paints %d pixels differently", differences);
            }
        }
    }
    if (krnTestLiveBlocks() != liveBefore)
        fuzz::fail("the round trip left %d kernel blocks", krnTestLiveBlocks() - liveBefore);
    return 0;
}
