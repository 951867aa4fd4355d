// The save entry point and driver: request checks, file failures, write
// failures at every write, and the aperture table past 990 keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "filter/gerber_filter.h"
#include "host/nvimage/nvimage_host.h"
#include "tests/writer/writer_support.h"
#include "writer/traversal.h"

namespace {

using namespace writer_test;

// Checks the save from three depths: fltSave with a whole request, saveGerber with a drawing and a
// path, and writeObject with a single handle. Most tests build a drawing from JSON, save it to a
// temporary file, then judge the result code and the exact bytes left behind. Failure tests arm a
// countdown in the kernel with krnTestFailWrite or krnTestFailAllocation, where n strikes the nth
// call, and disarm it with 0 after the save. That countdown belongs to no file or drawing, so one
// left armed would strike whatever runs next.
bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The request only borrows: fileName points into the caller's string, so both that string and the
// drawing must outlive the request. Zeroing the record makes the fields not set here read as zero.
std::unique_ptr<SaveRequest> request(const std::string& file, DrawingRecord* drawing, int32_t mode) {
    auto out = std::make_unique<SaveRequest>();
    std::memset(out.get(), 0, sizeof(SaveRequest));
    out->fileName = file.c_str();
    out->mode = mode;
    out->drawing = drawing;
    return out;
}

// One object of most kinds, so that a failure can strike every emitter.
const std::string richDrawing = layer(
    R"({"type":"line","from":[1,2],"to":[3,2],"pen":{"style":0,"width":[3,3],"colour":200}},)"
    R"({"type":"rectangle","from":[1,1],"to":[3,2],"pen":{"style":0,"width":[1,1],"colour":200},)"
    R"("brush":{"style":0,"colour":0}},)"
    R"({"type":"circle","centre":[5,5],"radius":3,"pen":{"style":0,"width":[1,1],"colour":200},)"
    R"("brush":{"style":0,"colour":0}},)"
    R"({"type":"chord","centre":[1,1],"radius":1,"start":0,"sweep":90,)"
    R"("pen":{"style":0,"width":[1,1],"colour":200},"brush":{"style":0,"colour":0}},)"
    R"({"type":"ellipse","centre":[5,5],"radii":[2,2],"pen":{"style":0,"width":[1,1],"colour":200},)"
    R"("brush":{"style":0,"colour":0}},)"
    R"({"type":"bezier","points":[[0,0],[1,2],[3,3],[4,0]],"pen":{"style":0,"width":[2,2],"colour":200}},)"
    R"({"type":"path","points":[[0,0],[1,0],[1,1]],"types":[6,2,3],"pen":{"style":0,"width":[2,2],"colour":200}},)"
    R"({"type":"star","centre":[0,0],"tips":3,"outerRadius":1,"innerRadius":0.5,"flags":0,)"
    R"("pen":{"style":0,"width":[2,2],"colour":0}},)"
    R"({"type":"closedPolyline","points":[[1,1],[3,1],[2,2]],"pen":{"style":0,"width":[2,2],"colour":200}})");

TEST(FltSave, SavesTheRequestsDrawingInVectorMode) {
    Drawing drawing;
    build(drawing, richDrawing);
    // The reference comes from saveGerber itself, so this shows that the request path changes
    // nothing in the output; the format as such is not judged here.
    const std::string expected = save(drawing.get()).text;
    TempFile output;
    auto saveRequest = request(output.path(), drawing.get(), saveModeVector);
    EXPECT_EQ(fltSave(saveRequest.get()), 1);
    EXPECT_EQ(output.text(), expected);
}

TEST(FltSave, RefusesAnotherModeWithoutTouchingTheFile) {
    Drawing drawing;
    const std::string path = unusedPath();  // removed again: the name is free
    // A drawing is given, so its absence cannot be the cause of the refusal. The path is checked
    // after each mode, because a file created and then abandoned would still show.
    for (int32_t mode : {0, 2, -1}) {
        auto saveRequest = request(path, drawing.get(), mode);
        EXPECT_EQ(fltSave(saveRequest.get()), -9);
        EXPECT_FALSE(exists(path));
    }
}

TEST(FltSave, RefusesARequestWithoutDrawing) {
    const std::string path = unusedPath();
    // The mode is the accepted one, which leaves the null drawing as the only ground for refusal
    // and keeps -13 apart from the -9 of a wrong mode.
    auto saveRequest = request(path, nullptr, saveModeVector);
    EXPECT_EQ(fltSave(saveRequest.get()), -13);
    EXPECT_FALSE(exists(path));
}

TEST(SaveGerber, AFileThatCannotBeCreatedGivesMinus14WithoutAnyWrite) {
    Drawing drawing;
    build(drawing, richDrawing);
    const int before = openDescriptors();
    // Armed as a detector: had the save attempted any write before giving up, that write would
    // have used up the failure.
    krnTestFailWrite(1);
    EXPECT_EQ(saveGerber(drawing.get(), "/nonexistent-folder/out.gbr"), -14);
    EXPECT_EQ(openDescriptors(), before);
    // The armed failure is still waiting for the first write.
    TempFile probe;
    const int32_t file = krnFileOpen(probe.path().c_str(), krnOpenCreateWriteText, krnPermitWrite);
    // The probe's first write takes the failure, which proves that the save made none. The second
    // one succeeds because the countdown strikes once only.
    EXPECT_LT(krnFileWrite(file, "x", 1), 0);
    EXPECT_EQ(krnFileWrite(file, "x", 1), 1);
    krnFileClose(file);
    krnTestFailWrite(0);
}

TEST(SaveGerber, ADrawingTheKernelCannotCopyGivesItsCodeAndNoFile) {
    DrawingRecord never;  // never initialised: the kernel has no store for it
    std::memset(&never, 0, sizeof never);
    const std::string path = unusedPath();
    // The code is the kernel's own, passed on. With no file at the path afterwards, the copy of
    // the drawing must come before the file is created; swapping the two would leave an empty file
    // behind.
    EXPECT_EQ(saveGerber(&never, path.c_str()), -9);
    EXPECT_FALSE(exists(path));
}

TEST(SaveGerber, EveryFailedWriteGivesMinus5AClosedFileAndNoHole) {
    Drawing drawing;
    build(drawing, richDrawing);
    const Saved whole = save(drawing.get());
    // The later rounds compare against this text, so without a good reference there is no point in
    // going on.
    ASSERT_EQ(whole.result, 1);
    const int before = openDescriptors();
    int32_t writes = 0;
    // Fails write 1, then 2, and so on until the save needs fewer writes than n. If it makes 150
    // writes, round 150 still gives -5, round 151 gives 1, and writes becomes 150. Should no round
    // succeed, writes stays 0 and the last check fails.
    for (int32_t n = 1; n < 10000; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        TempFile output;
        krnTestFailWrite(n);
        const int32_t result = saveGerber(drawing.get(), output.path().c_str());
        // Needed after the successful round too, where the countdown was never used up and would
        // hit a write of a later test.
        krnTestFailWrite(0);
        EXPECT_EQ(openDescriptors(), before);
        if (result == 1) {
            EXPECT_EQ(output.text(), whole.text);
            writes = n - 1;
            break;
        }
        EXPECT_EQ(result, -5);
        // What was written is the start of the whole file, ending before the failed write.
        const std::string partial = output.text();
        // Strictly shorter, since at least the bytes of the failed write are missing. Together
        // with the prefix check below, this rules out a save that skips the failed write and
        // carries on.
        EXPECT_LT(partial.size(), whole.text.size());
        EXPECT_EQ(whole.text.compare(0, partial.size(), partial), 0);
    }
    // Header, definitions, and several writes per coordinate statement.
    EXPECT_GT(writes, 100);
}

// The kernel buffers writes, so a full disk may only show when the file
// closes: the save still fails with -5.
TEST(SaveGerber, AFullDiskGivesMinus5) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    Drawing drawing;
    build(drawing, richDrawing);
    const int before = openDescriptors();
    // This device opens normally and refuses data with a full-disk error, so the save gets past
    // creating its file and fails later.
    EXPECT_EQ(saveGerber(drawing.get(), "/dev/full"), -5);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(SaveGerber, AFailedSecondPassWriteLeavesTheTrailerOut) {
    Drawing drawing;
    build(drawing, layer(R"({"type":"line","from":[1,1],"to":[2,2],"pen":{"style":0,"width":[1,1],"colour":200}})"));
    // Header, aperture definition, then the G54 of the second pass.
    TempFile output;
    // Counts the writes of a one-line drawing: 1 is the header, 2 the aperture definition, 3 the
    // aperture selection. A change in how the writer splits its output moves this number.
    krnTestFailWrite(3);
    EXPECT_EQ(saveGerber(drawing.get(), output.path().c_str()), -5);
    krnTestFailWrite(0);
    EXPECT_EQ(output.text(), header + statements("%ADD10C,1.000000*%"));
}

// A number that becomes infinite on the way out (thousandths of 1e306), a
// coordinate of more than the 19 digits a reader takes, or a size of more
// than the 22 before its point that it takes, would be text no
// reader reads as meant: the save fails with -9, nothing of the statement
// holding it and nothing after it is written.
TEST(SaveGerber, ANumberBeyondTheDoubleRangeFailsTheSaveWithMinus9) {
    const std::string pen = R"("pen":{"style":0,"width":[1,1],"colour":200})";
    const std::string line = R"({"type":"line","from":[0,0],"to":[1,0],)" + pen + "}";
    struct Row {
        const char* what;
        std::string object;
        std::string ending;  // of the file as written
    };
    // Coordinates go out in thousandths: 1e306 becomes 1e309, which is infinite, and 1e16 becomes
    // 1e19, which has 20 digits. Circle sizes are diameters: 1e308 doubles past the double range,
    // and 5e21 gives 1e22 with 23 digits. Bad coordinates fail in the drawing pass, so the first
    // line's statements are already out; bad sizes fail among the definitions, so the file ends
    // after the first aperture.
    const Row rows[] = {
        {"a line's end", R"({"type":"line","from":[0,0],"to":[1e306,0],)" + pen + "}", "\r\nX0D02*"},
        {"a line's start", R"({"type":"line","from":[0,-1e306],"to":[0,0],)" + pen + "}", "\r\nX1000D01*"},
        {"an arc's radius", R"({"type":"arc","centre":[0,0],"radius":1e306,"start":0,"sweep":90,)" + pen + "}",
         "\r\nX1000D01*"},
        {"a line's end of 20 digits", R"({"type":"line","from":[0,0],"to":[1e16,0],)" + pen + "}", "\r\nX0D02*"},
        {"an arc's end of 300 digits", R"({"type":"arc","centre":[0,0],"radius":1e297,"start":0,"sweep":90,)" + pen + "}",
         "\r\nX1000D01*"},
        {"a circle's size", R"({"type":"circle","centre":[0,0],"radius":1e308,)" + pen +
                                R"(,"brush":{"style":0,"colour":200}})",
         "%ADD10C,1.000000*%"},
        {"a circle's size of 23 digits", R"({"type":"circle","centre":[0,0],"radius":5e21,)" + pen +
                                             R"(,"brush":{"style":0,"colour":200}})",
         "%ADD10C,1.000000*%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Drawing drawing;
        // The bad object stands between two good lines. The first fixes what must already be
        // written, the second would show up in the file if the save went on after the failure.
        build(drawing, layer(line + "," + row.object + "," + line));
        const Saved saved = save(drawing.get());
        EXPECT_EQ(saved.result, -9);
        EXPECT_EQ(saved.text.find("inf"), std::string::npos);
        // Guards the subtraction below, which would wrap around for a text shorter than the
        // ending.
        ASSERT_GE(saved.text.size(), row.ending.size());
        EXPECT_EQ(saved.text.substr(saved.text.size() - row.ending.size()), row.ending) << saved.text;
    }
}

std::string linesOfWidths(int32_t count) {
    std::string objects;
    // Each width is different, so no two lines can share an aperture, and count lines need count
    // table entries.
    for (int32_t width = 1; width <= count; ++width) {
        if (width > 1) objects += ",";
        objects += R"({"type":"line","from":[0,0],"to":[1,0],"pen":{"style":0,"width":[)" + std::to_string(width) +
                   "," + std::to_string(width) + R"(],"colour":200}})";
    }
    return layer(objects);
}

TEST(SaveGerber, MoreThan990AperturesGrowTheTableAndNumberOn) {
    Drawing drawing;
    build(drawing, linesOfWidths(1200));
    const Saved saved = save(drawing.get());
    ASSERT_EQ(saved.result, 1);
    std::string definitions;
    // Numbers start at 10, so width w gets number w + 9: width 990 is D999, 991 is D1000 and 1200
    // is D1209.
    for (int32_t width = 1; width <= 1200; ++width)
        definitions += "\r\n%ADD" + std::to_string(width + 9) + "C," + std::to_string(width) + ".000000*%";
    // Compared right behind the header, so the definitions must all come before the first drawing
    // statement, in the order of the objects.
    EXPECT_EQ(saved.text.compare(std::strlen(header), definitions.size(), definitions), 0);
    EXPECT_NE(saved.text.find("\r\nG54D999*\r\nX0D02*\r\nX1000D01*\r\nG54D1000*\r\nX0D02*\r\nX1000D01*"),
              std::string::npos);
    EXPECT_NE(saved.text.find("\r\nG54D1209*\r\nX0D02*\r\nX1000D01*\r\n%M02*%\r\n"), std::string::npos);
}

TEST(SaveGerber, AnAllocationFailureWhileGrowingTheTableGivesMinus1) {
    Drawing drawing;
    build(drawing, linesOfWidths(991));
    const int before = openDescriptors();
    TempFile output;
    // The 991st width is the first that does not fit. As the very first allocation fails and 990
    // definitions are still written, saving these lines allocates nothing until the table is full.
    krnTestFailAllocation(1);
    EXPECT_EQ(saveGerber(drawing.get(), output.path().c_str()), -1);
    krnTestFailAllocation(0);
    EXPECT_EQ(openDescriptors(), before);
    // The definitions up to the table's end were written, the 991st was not.
    EXPECT_NE(output.text().find("%ADD999C,990.000000*%"), std::string::npos);
    EXPECT_EQ(output.text().find("%ADD1000"), std::string::npos);
}

// Every allocation of a save fails in turn: each gives exactly -1, closes its
// file and leaks nothing, until the save needs no more and succeeds.
TEST(SaveGerber, EveryAllocationFailureGivesMinus1) {
    Drawing drawing;
    build(drawing, linesOfWidths(4000));
    bool saved = false;
    for (int32_t n = 1; n < 50 && !saved; ++n) {
        SCOPED_TRACE(n);
        // Counted before the TempFile exists but checked while it lives, so the check relies on
        // TempFile holding no descriptor open.
        const int before = openDescriptors();
        const int32_t live = krnTestLiveBlocks();
        const int32_t allocations = krnTestAllocationCount();
        TempFile output;
        krnTestFailAllocation(n);
        const int32_t result = saveGerber(drawing.get(), output.path().c_str());
        krnTestFailAllocation(0);
        // Fewer than n allocations means the armed failure was never reached, so the save must
        // succeed. If a save makes 3, rounds 1 to 3 expect -1 and round 4 sees only 3 and expects
        // 1.
        if (krnTestAllocationCount() - allocations < n) {
            EXPECT_EQ(result, 1);
            saved = true;
        } else {
            EXPECT_EQ(result, -1);
        }
        EXPECT_EQ(openDescriptors(), before);
        EXPECT_EQ(krnTestLiveBlocks(), live);
    }
    EXPECT_TRUE(saved);
}

TEST(WriteObject, TypesWithoutARowAreSkipped) {
    Drawing drawing;
    GerberWriteState state;
    std::memset(&state, 0, sizeof state);
    state.file = -1;  // any write would fail
    std::memcpy(&state.drawing, drawing.get(), sizeof(DrawingRecord));
    // Includes zero and a negative type, so the lookup must reject values below its table as well
    // as those inside or past it that have no row.
    for (int32_t type : {0, 15, 16, 17, 20, -1}) {
        SCOPED_TRACE(type);
        ObjectHandle handle{};
        handle.type = type;
        EXPECT_EQ(writeObject(&state, &handle), 1);
    }
    // The state is shared by all the calls above, so a single skipped type that registered an
    // aperture would show here.
    EXPECT_EQ(state.apertureCount, 0);
}

TEST(WriteObject, AnObjectTheKernelCannotGiveBackGivesItsCode) {
    Drawing drawing;
    GerberWriteState state;
    std::memset(&state, 0, sizeof state);
    std::memcpy(&state.drawing, drawing.get(), sizeof(DrawingRecord));
    ObjectHandle handle{};
    handle.type = OBJECT_LINE;
    // The drawing is empty, so index 7 names no object and the kernel's own refusal has to come
    // back unchanged.
    handle.index = 7;
    EXPECT_EQ(writeObject(&state, &handle), -9);
    EXPECT_EQ(state.apertureCount, 0);
}

TEST(WriteObject, TheStarIsChangedInTheCopyOnly) {
    Drawing drawing;
    build(drawing, layer(R"({"type":"star","centre":[0,0],"tips":2,"outerRadius":-1,"innerRadius":0.5,)"
                         R"("flags":0,"pen":{"style":0,"width":[1,1],"colour":200}})"));
    ASSERT_EQ(save(drawing.get()).result, 1);
    ObjectHandle handle{};
    handle.type = OBJECT_STAR;
    StarRecord star;
    // Reads the star back from the drawing after the save. Had the writer altered the stored
    // record, the flags or the negative radius would differ from the JSON.
    ASSERT_EQ(vecGetObject(drawing.get(), &handle, OBJECT_STAR, &star), 1);
    EXPECT_EQ(packed(star.flags), 0u);
    EXPECT_EQ(packed(star.outerRadius), -1.0);
    vecFreeObject(OBJECT_STAR, &star);
}

}  // namespace
