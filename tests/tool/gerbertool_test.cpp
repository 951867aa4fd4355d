// gerbertool end to end: the commands' output, exit statuses and messages.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "filter/test_files.h"
#include "support/run_program.h"

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun gerbertool(const std::string& arguments) {
    TempFile errors("", ".err");
    const test_support::ProgramRun program =
        test_support::runProgram(test_support::builtProgram("gerbertool") + " " + arguments + " 2>" + errors.path());
    ToolRun run{program.status, program.output, ""};
    std::ifstream in(errors.path());
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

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

}  // namespace
