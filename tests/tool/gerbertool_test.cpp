// gerbertool end to end: the commands' output, exit statuses and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/tool/tool_run.h"

namespace {

using namespace tool_test;

std::string readBytes(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    return bytes.substr(0, static_cast<size_t>(in.gcount()));
}

const char* const twoPads = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.1*%\nD10*\nX10000Y10000D03*\nX20000Y5000D03*\nM02*\n";

TEST(Gerbertool, InfoPrintsTheDescription) {
    TempFile file(twoPads);
    const ToolRun run = gerbertool("info " + file.path() + " --size 10x3");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"result\":1,\"format\":169,\"width\":10,\"height\":3,\"bitsPerPixel\":24,\"imageBytes\":96,"
              "\"compression\":\"None\"}\n");
}

// `info --fit` reports the size of the drawing's aspect ratio that fits the
// box, as a load of the file would measure it: the example board is 2.0 by
// 1.4 inches, 2.01 by 1.41 with the half width of its outline's 10-mil
// stroke on every side; --fit 1 keeps the box.
TEST(Gerbertool, InfoFitReportsTheAspectRatio) {
    const std::string board = std::string(GF_SOURCE_DIR) + "/examples/board.gbr";
    struct Case {
        const char* options;
        int width, height;
    };
    for (const Case& c : {Case{"--fit 2", 400, 281}, Case{"--fit 0 --size 1000x1000", 1000, 701},
                          Case{"--fit 2 --size 100x500", 100, 70}, Case{"--fit 2 --size 1000x140", 200, 140},
                          Case{"--fit 1", 400, 400}, Case{"", 400, 400}}) {
        SCOPED_TRACE(c.options);
        const ToolRun run = gerbertool("info " + board + " " + c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto out = nlohmann::json::parse(run.out);
        EXPECT_EQ(out["width"], c.width);
        EXPECT_EQ(out["height"], c.height);
    }
}

// The fitted size agrees with the extents `--measure` reports from a vector
// load, in inches and in millimetres, within a pixel.
TEST(Gerbertool, InfoFitAgreesWithTheMeasuredExtents) {
    const std::string source = GF_SOURCE_DIR;
    for (const std::string& file : {source + "/examples/board.gbr", source + "/tests/fixtures/copper_top.gbr",
                                    source + "/tests/fixtures/metric_trailing.gbr",
                                    source + "/tests/fixtures/every_statement.gbr"}) {
        SCOPED_TRACE(file);
        const ToolRun run = gerbertool("info " + file + " --fit 2 --size 1000x1000 --measure");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto out = nlohmann::json::parse(run.out);
        const auto& e = out["extents"];
        const double spanX = e[2].get<double>() - e[0].get<double>();
        const double spanY = e[3].get<double>() - e[1].get<double>();
        const double scale = 1000 / std::max(spanX, spanY);
        EXPECT_NEAR(out["width"].get<double>(), spanX * scale, 1.0);
        EXPECT_NEAR(out["height"].get<double>(), spanY * scale, 1.0);
    }
}

TEST(Gerbertool, DumpPrintsTheLoadedObjects) {
    TempFile file(twoPads);
    const ToolRun run = gerbertool("dump " + file.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["result"], 1);
    EXPECT_EQ(json["background"], 0);
    ASSERT_EQ(json["layers"].size(), 1u);
    EXPECT_EQ(json["layers"][0]["name"], "Layer1");
    const auto& objects = json["layers"][0]["objects"];
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["type"], "circle");
    EXPECT_EQ(objects[0]["centre"], nlohmann::json::parse("[1.0, 1.0]"));
    EXPECT_EQ(objects[0]["radius"], 0.05);
    EXPECT_EQ(objects[0]["brush"]["colour"], 200);
    EXPECT_EQ(objects[1]["centre"], nlohmann::json::parse("[2.0, 0.5]"));
}

TEST(Gerbertool, RenderWritesAPng) {
    TempFile file(twoPads);
    TempFile image("", ".png");
    const ToolRun run = gerbertool("render " + file.path() + " -o " + image.path() + " --size 40x20");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(image.path(), 8), "\x89PNG\r\n\x1a\n");
}

TEST(Gerbertool, FailuresGiveTheirCodeStatusAndMessage) {
    TempFile binary(std::string(64, '\x80'));
    TempFile empty("%FSLAX24Y24*%\n%MOIN*%\nM02*\n");
    TempFile image("", ".png");
    struct Case {
        std::string file;
        int32_t code;
        int status;
        std::string meaning;
    };
    for (const Case& c : {Case{binary.path(), -9, 1, "not a Gerber text file or an unusable statement"},
                          Case{empty.path(), 0, 2, "nothing to draw"},
                          Case{"/nonexistent/board.gbr", -14, 1, "the file cannot be opened"}}) {
        for (const std::string& command : {"info " + c.file, "dump " + c.file, "render " + c.file + " -o " + image.path()}) {
            SCOPED_TRACE(command);
            const ToolRun run = gerbertool(command);
            EXPECT_EQ(run.status, c.status);
            EXPECT_EQ(run.err, "gerbertool: " + c.file + ": " + c.meaning + " (code " + std::to_string(c.code) + ")\n");
            if (command.rfind("info", 0) == 0) {
                EXPECT_EQ(run.out, "{\"result\":" + std::to_string(c.code) + "}\n");
            } else if (command.rfind("dump", 0) == 0) {
                EXPECT_EQ(nlohmann::json::parse(run.out)["result"], c.code);
            }
        }
    }
}

// The project's own realistic files and the bundled example load with result 1.
TEST(Gerbertool, FixturesAndTheExampleDumpWithResultOne) {
    for (const char* name : {"tests/fixtures/copper_top.gbr", "tests/fixtures/metric_trailing.gbr",
                             "tests/fixtures/incremental.gbr", "tests/fixtures/every_statement.gbr",
                             "examples/board.gbr"}) {
        SCOPED_TRACE(name);
        const ToolRun run = gerbertool("dump " + std::string(GF_SOURCE_DIR) + "/" + name);
        EXPECT_EQ(run.status, 0) << run.err;
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json["result"], 1);
        EXPECT_FALSE(json["layers"].empty());
    }
}

TEST(Gerbertool, BadArgumentsPrintTheUsage) {
    for (const char* arguments : {"", "frobnicate", "info", "render x.gbr", "render x.gbr -o y.png --size 0x5"}) {
        SCOPED_TRACE(arguments);
        const ToolRun run = gerbertool(std::string(arguments));
        EXPECT_EQ(run.status, 64);
        EXPECT_NE(run.err.find("Usage"), std::string::npos) << run.err;
    }
}

TEST(Gerbertool, VersionNamesTheProgram) {
    const ToolRun run = gerbertool("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("gerbertool ", 0), 0u) << run.out;
}

// Several files are handled in turn: a line each on stdout, a line on stderr
// for each failure, and the exit status of the worst.
TEST(Gerbertool, SeveralFilesEachGetTheirLineAndTheWorstStatus) {
    TempFile good(twoPads);
    TempFile empty("%FSLAX24Y24*%\n%MOIN*%\nM02*\n");
    const std::string missing = "/nonexistent/board.gbr";
    struct Case {
        std::string files;
        int status;
        size_t failures;
    };
    for (const Case& c : {Case{good.path() + " " + good.path(), 0, 0}, Case{good.path() + " " + empty.path(), 2, 1},
                          Case{missing + " " + empty.path() + " " + good.path(), 1, 2}}) {
        for (const char* command : {"info ", "dump "}) {
            SCOPED_TRACE(command + c.files);
            const ToolRun run = gerbertool(command + c.files);
            EXPECT_EQ(run.status, c.status);
            const size_t files = static_cast<size_t>(std::count(c.files.begin(), c.files.end(), ' ')) + 1;
            EXPECT_EQ(static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n')), files);
            EXPECT_EQ(static_cast<size_t>(std::count(run.err.begin(), run.err.end(), '\n')), c.failures) << run.err;
        }
    }
    const ToolRun info = gerbertool("info " + missing + " " + good.path() + " --size 10x3");
    EXPECT_EQ(info.out, "{\"result\":-14}\n{\"result\":1,\"format\":169,\"width\":10,\"height\":3,"
                        "\"bitsPerPixel\":24,\"imageBytes\":96,\"compression\":\"None\"}\n");
    EXPECT_EQ(info.err, "gerbertool: " + missing + ": the file cannot be opened (code -14)\n");
}

TEST(Gerbertool, ConvertsSeveralFilesIntoAFolder) {
    TempFile first(twoPads);
    TempFile second(twoPads);
    TempFile marker("", "");
    const std::string pattern = marker.path() + "_folder";
    ASSERT_TRUE(std::filesystem::create_directory(pattern));
    const std::string folder = pattern + "/out/";
    const ToolRun run = gerbertool("convert " + first.path() + " /nonexistent/board.gbr " + second.path() + " -o " +
                                   folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "gerbertool: /nonexistent/board.gbr: the file cannot be opened (code -14)\n");
    for (const std::string* file : {&first.path(), &second.path()}) {
        const std::string name = *file;
        const std::string saved = readFile(folder + name.substr(name.rfind('/') + 1));
        EXPECT_NE(saved.find("%FSLAX43Y43*%"), std::string::npos) << name;
        EXPECT_EQ(saved, gerbertool("convert " + name + " -o -").out);
    }
    // A second input of the same name is refused rather than saved over the first.
    const ToolRun twice = gerbertool("convert " + first.path() + " " + first.path() + " -o " + folder);
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("another file was already saved as"), std::string::npos) << twice.err;
    std::filesystem::remove_all(pattern);
    EXPECT_EQ(gerbertool("convert " + first.path() + " " + second.path() + " -o -").status, 64);
}

// "-" reads standard input and writes standard output, with the same bytes
// as named files.
TEST(Gerbertool, StandardInputAndOutputRoundTrip) {
    TempFile file(twoPads);
    TempFile saved("", ".gbr");
    ASSERT_EQ(gerbertool("convert " + file.path() + " -o " + saved.path()).status, 0);
    const ToolRun piped = gerbertool("convert - -o - < " + file.path());
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, readFile(saved.path()));
    // What convert wrote to stdout reads back through stdin as the same drawing.
    TempFile again(piped.out);
    const ToolRun dumpFile = gerbertool("dump " + file.path());
    const ToolRun dumpStdin = gerbertool("dump - < " + again.path());
    EXPECT_EQ(dumpStdin.status, 0) << dumpStdin.err;
    EXPECT_EQ(nlohmann::json::parse(dumpStdin.out), nlohmann::json::parse(dumpFile.out));
    EXPECT_EQ(gerbertool("info - --size 10x3 < " + file.path()).out, gerbertool("info " + file.path() + " --size 10x3").out);
#if !defined(_WIN32)  // no SVG or PDF on Windows
    // SVG and PDF to stdout: the format from --format.
    TempFile svg("", ".svg");
    ASSERT_EQ(gerbertool("render " + file.path() + " -o " + svg.path()).status, 0);
    EXPECT_EQ(gerbertool("render - --format svg -o - < " + file.path()).out, readFile(svg.path()));
#endif
    // draw: drawing JSON from stdin, Gerber to stdout, as convert writes it.
    TempFile json(dumpFile.out);
    const ToolRun drawn = gerbertool("draw - -o - < " + json.path());
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.out, piped.out);
    // Standard input can be read once only.
    EXPECT_EQ(gerbertool("render - - -o - < " + file.path()).status, 64);
}

}  // namespace
