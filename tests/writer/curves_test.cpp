// Bezier flattening and the path walks, called directly on a state that
// writes into a file of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "kernels/nvimage.h"
#include "tests/writer/writer_support.h"
#include "writer/curves.h"

namespace {

using namespace writer_test;

// Small node lists built by hand go straight to the path walks, the Bezier sampler and the object
// path call, and the statements that reach a temporary file are compared with literal text. Each
// test starts from a zeroed GerberWriteState, whose current point and failure flag then carry over
// between calls, so text from several calls adds up. Coordinates come out multiplied by 1000, and
// one that has not changed is left out of a draw.
struct Nodes {
    std::vector<VectorPoint> points;
    std::vector<uint8_t> types;
};

// Each tuple is x, y and node type: 6 moves, 2 draws a line, 4 starts a Bezier, and adding 1 sets
// the close bit. The two arrays stay parallel, one type for each point.
Nodes nodes(std::initializer_list<std::tuple<double, double, int>> list) {
    Nodes out;
    for (const auto& [x, y, type] : list) {
        out.points.push_back(VectorPoint{x, y, 0.0, 0});
        out.types.push_back(static_cast<uint8_t>(type));
    }
    return out;
}

class Curves : public testing::Test {
protected:
    void SetUp() override {
        // Zeroing puts the current point at (0, 0), which is why a leading move to the origin
        // writes no D02 in the tests below.
        std::memset(&state, 0, sizeof state);
        state.file = krnFileOpen(output.path().c_str(), krnOpenCreateWriteText, krnPermitWrite);
        ASSERT_GE(state.file, 0);
    }
    void TearDown() override { krnFileClose(state.file); }

    // The statements written so far (a seek hands the kernel's buffer to the file).
    std::string written() const {
        krnFileSeek(state.file, 0, 1);
        return output.text();
    }

    int32_t walk(Nodes& n) {
        // The path only borrows the vectors' storage, so `n` must not change size while the walk
        // runs.
        PathDescription path{static_cast<int32_t>(n.points.size()), n.points.data(), n.types.data()};
        return walkPath(&state, &path);
    }
    int32_t walkRecord(Nodes& n) {
        PathRecord record{};
        record.points = n.points.data();
        record.count = static_cast<int32_t>(n.points.size());
        record.types = n.types.data();
        return emitPathRecord(&state, &record);
    }

    TempFile output;
    GerberWriteState state;
};

// Two figures, each ending on a line with the close bit.
Nodes twoFigures() {
    return nodes({{0, 0, 6}, {1, 0, 2}, {1, 1, 2}, {0, 1, 3}, {3, 3, 6}, {4, 3, 2}, {4, 4, 3}});
}

// At the close bit the record walk draws back to the figure's start: from (0, 1) to (0, 0) only Y
// changes, hence Y0D01.
TEST_F(Curves, APathRecordClosesItsFigures) {
    Nodes n = twoFigures();
    EXPECT_EQ(walkRecord(n), 1);
    EXPECT_EQ(written(), statements(R"(
X1000D01*
Y1000D01*
X0D01*
Y0D01*
X3000Y3000D02*
X4000D01*
Y4000D01*
X3000Y3000D01*)"));
}

// The same nodes through walkPath end each figure at its last node, without Y0D01 or the final
// X3000Y3000D01.
TEST_F(Curves, AKernelPathIgnoresTheCloseBit) {
    Nodes n = twoFigures();
    EXPECT_EQ(walk(n), 1);
    EXPECT_EQ(written(), statements(R"(
X1000D01*
Y1000D01*
X0D01*
X3000Y3000D02*
X4000D01*
Y4000D01*)"));
}

// The type 7 node still moves to (2, 0), but the figure's start stays (0, 0), so the close at (1,
// 1) draws to X0Y0.
TEST_F(Curves, AMoveWithTheCloseBitDoesNotStartAFigureForClosing) {
    Nodes n = nodes({{0, 0, 6}, {1, 0, 2}, {2, 0, 7}, {2, 1, 2}, {1, 1, 5}});
    EXPECT_EQ(walkRecord(n), 1);
    EXPECT_EQ(written(), statements(R"(
X1000D01*
X2000D02*
Y1000D01*
X1000D01*
X0Y0D01*)"));
}

// Skipped nodes leave the current point alone: after (7, 7) the line from (1, 0) to (1, 1) still
// needs only Y.
TEST_F(Curves, UnknownNodesAreSkippedAndTheWalkGoesOn) {
    Nodes n = nodes({{0, 0, 6}, {5, 5, 0}, {1, 0, 2}, {7, 7, 9}, {7, 7, 255}, {1, 1, 2}});
    EXPECT_EQ(walk(n), 1);
    EXPECT_EQ(written(), statements("X1000D01*\nY1000D01*"));
}

TEST_F(Curves, ABezierNodeWithoutTwoNodesAfterItIsDrawnStraight) {
    Nodes n = nodes({{0, 0, 6}, {1, 0, 4}, {1, 1, 4}});
    EXPECT_EQ(walk(n), 1);
    EXPECT_EQ(written(), statements("X1000D01*\nY1000D01*"));
    // A lone first node only sets the current point; its D02 would come with a draw, so the text
    // stays as it was.
    Nodes last = nodes({{2, 2, 4}});
    EXPECT_EQ(walkRecord(last), 1);
    EXPECT_EQ(written(), statements("X1000D01*\nY1000D01*"));
}

TEST_F(Curves, WithoutAMoveTheFirstNodeOnlySetsTheCurrentPoint) {
    Nodes n = nodes({{1, 1, 2}, {2, 1, 2}, {5, 5, 4}, {6, 6, 4}, {7, 7, 4}, {7, 8, 3}});
    EXPECT_EQ(walkRecord(n), 1);
    // The figure starts at (1, 1), where the close then returns.
    const std::string text = written();
    // Only both ends are compared; the Bezier from (2, 1) to (7, 7) lies between them.
    EXPECT_EQ(text.substr(0, statements("X1000Y1000D02*\nX2000D01*").size()),
              statements("X1000Y1000D02*\nX2000D01*"));
    EXPECT_EQ(text.substr(text.size() - statements("Y8000D01*\nX1000Y1000D01*").size()),
              statements("Y8000D01*\nX1000Y1000D01*"));
}

TEST_F(Curves, ANonPositiveCountWritesNothing) {
    Nodes n = twoFigures();
    PathRecord record{};
    record.points = n.points.data();
    record.types = n.types.data();
    record.count = -3;
    EXPECT_EQ(emitPathRecord(&state, &record), 1);
    EXPECT_EQ(written(), "");
}

TEST_F(Curves, ABezierSamplesElevenTimesEndingWithinAHairOfItsEnd) {
    const VectorPoint control[4] = {{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 3, 0, 0}, {4, 0, 0, 0}};
    EXPECT_EQ(emitBezier(&state, control), 1);
    const std::string text = written();
    // The first piece (P0 to P0) writes nothing: ten draws, the sixth at t = 0.5.
    size_t draws = 0;
    for (size_t at = text.find("D01*"); at != std::string::npos; at = text.find("D01*", at + 1)) ++draws;
    EXPECT_EQ(draws, 10u);
    EXPECT_EQ(text.find("D02*"), std::string::npos);
    // At t = 0.5 the weights are 1, 3, 3, 1 over 8: x = (3 + 9 + 4) / 8 = 2 and y = (6 + 9) / 8 =
    // 1.875.
    EXPECT_NE(text.find("\r\nX2000Y1875D01*"), std::string::npos);
    EXPECT_LT(std::fabs(state.lastX - 4000.0), 1e-12);
    EXPECT_LT(std::fabs(state.lastY - 0.0), 1e-12);
}

TEST_F(Curves, AnObjectWithoutKernelPathGivesZeroAndWritesNothing) {
    Drawing drawing;
    build(drawing, layer(R"({"type":"star","centre":[0,0],"tips":0,"outerRadius":1,"innerRadius":0.5,)"
                         R"("flags":0,"pen":{"style":0,"width":[1,1],"colour":200}})"));
    // This copies only the record's own bytes, so `drawing` must outlive the calls that use the
    // state.
    std::memcpy(&state.drawing, drawing.get(), sizeof(DrawingRecord));
    ObjectHandle handle{};
    handle.type = OBJECT_STAR;
    EXPECT_EQ(emitObjectPath(&state, &handle), 1);  // a star without tips: an empty path
    handle.index = 7;                                // no such object: no path
    EXPECT_EQ(emitObjectPath(&state, &handle), 0);
    EXPECT_EQ(written(), "");
}

// With the flag already set, the first statement due fails and its -5 becomes the walk's result.
TEST_F(Curves, AFailedWriteEndsTheWalk) {
    Nodes n = twoFigures();
    state.writeFailed = 1;
    EXPECT_EQ(walkRecord(n), -5);
    EXPECT_EQ(written(), "");
}

}  // namespace
