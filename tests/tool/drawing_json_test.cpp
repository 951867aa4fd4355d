// The drawing JSON that `draw` reads: what it refuses, and that what `dump`
// prints reads back as the same drawing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "host/gerbertool/drawing_json_print.h"
#include "tests/tool/tool_run.h"
#include "tests/writer/writer_support.h"

namespace {

using namespace writer_test;
using tool_test::gerbertool;
using tool_test::ToolRun;

const std::string pen = R"("pen":{"style":0,"width":[1,1],"colour":200})";

std::string oneObject(const std::string& inside) { return layer("{" + inside + "}"); }

struct RefusalRow {
    std::string json;
    std::string message;
};

const RefusalRow refusalRows[] = {
    {"{\"layers\": [", "malformed JSON: "},
    {"[]", "drawing: expected an object"},
    {R"({"layers":[],"scale":2})", "scale: unknown element"},
    {R"({"background":-1,"layers":[]})", "background: out of range"},
    {R"({"background":0})", "layers: missing"},
    {R"({"layers":[{"objects":[]}]})", "layers[0].name: missing"},
    {R"({"layers":[{"name":"12345678901234567890123456789012345678901","objects":[]}]})",
     "layers[0].name: longer than 40 characters"},
    {oneObject(R"("type":"blob",)" + pen), "layers[0].objects[0].type: unknown object type \"blob\""},
    {oneObject(R"("type":"line","from":[0,0],"to":[1,1],"colour":3,)" + pen),
     "layers[0].objects[0].colour: unknown element"},
    {oneObject(R"("type":"line","from":[0,0],"to":[1,1],"brush":{"style":0,"colour":0},)" + pen),
     "layers[0].objects[0].brush: unknown element"},
    {oneObject(R"("type":"line","from":[0,0],"to":[1,1])"), "layers[0].objects[0].pen: missing"},
    {oneObject(R"("type":"circle","centre":[0,0],"radius":1,)" + pen), "layers[0].objects[0].brush: missing"},
    {oneObject(R"("type":"line","from":[0,0,0],"to":[1,1],)" + pen),
     "layers[0].objects[0].from: expected [x, y]"},
    {oneObject(R"("type":"line","from":[0,"a"],"to":[1,1],)" + pen),
     "layers[0].objects[0].from[1]: expected a number"},
    {oneObject(R"("type":"line","from":[0,0],"to":[1,1],"pen":{"style":0,"width":[1.5,1],"colour":200})"),
     "layers[0].objects[0].pen.width[0]: expected a whole number"},
    {oneObject(R"("type":"line","from":[0,0],"to":[1,1],"pen":{"style":0,"width":[1,1],"colour":-2})"),
     "layers[0].objects[0].pen.colour: out of range"},
    {oneObject(R"("type":"line","from":[0,0],"to":[1,1],"pen":{"style":0,"width":[1,1],"colour":1,"dash":2})"),
     "layers[0].objects[0].pen.dash: unknown element"},
    {oneObject(R"("type":"path","points":[[0,0],[1,1]],"types":[6],)" + pen),
     "layers[0].objects[0].types: expected one node type per point"},
    {oneObject(R"("type":"path","points":[[0,0]],"types":[256],)" + pen),
     "layers[0].objects[0].types[0]: out of range"},
    {oneObject(R"("type":"line","from":[0,0],"to":[1,1],"rotation":"left",)" + pen),
     "layers[0].objects[0].rotation: expected a number"},
    {layer(R"({"type":"point","at":[0,0],)" + pen + R"(},{"type":"point","at":[1],)" + pen + "}"),
     "layers[0].objects[1].at: expected [x, y]"},
    // Numbers beyond the range of a double are refused as malformed, not thrown.
    {R"({"background":0,"layers":[],"result":1e400})", "malformed JSON: "},
    {oneObject(R"("type":"line","from":[0,-1e400],"to":[1,1],)" + pen), "malformed JSON: "},
    // A message quoting the input stays on one line.
    {"{\"layers\":[],\"a\\nb\":1}", "a b: unknown element"},
    // A NUL in a quoted key once cut the message short, to an empty one: success.
    {"{\"layers\":[],\"\\u0000\":1}", " : unknown element"},
};

TEST(DrawingJson, RefusesMalformedAndUnknownElementsNamingThemAndAddsNothing) {
    for (const RefusalRow& row : refusalRows) {
        SCOPED_TRACE(row.json);
        Drawing drawing;
        const std::string error = readDrawingJson(row.json, drawing.get());
        EXPECT_EQ(error.substr(0, row.message.size()), row.message);
        EXPECT_EQ(vecGetLayerCount(drawing.get()), 0);
    }
}

TEST(DrawingJson, WhatDumpPrintsReadsBackAsTheSameDrawing) {
    // Every type with a pen, brushes where the type has one, two layers, a
    // rotated rectangle and the "result" that dump prints beside the drawing.
    const auto input = nlohmann::ordered_json::parse(R"({
      "result": 1,
      "background": 16777215,
      "layers": [
        {"name": "Layer1", "objects": [
          {"type": "point", "at": [1, 2], "pen": {"style": 0, "width": [3, 4], "colour": 199}},
          {"type": "line", "from": [0, 0], "to": [1.5, -2.25], "pen": {"style": 1, "width": [2, 2], "colour": 5}},
          {"type": "rectangle", "from": [0, 0], "to": [2, 1], "pen": {"style": 0, "width": [1, 1], "colour": 0},
           "brush": {"style": 0, "colour": 199}, "rotation": 30},
          {"type": "polyline", "points": [[0, 0], [1, 1], [2, 0]], "pen": {"style": 0, "width": [1, 1], "colour": 7}},
          {"type": "bezier", "points": [[0, 0], [1, 2], [3, 3], [4, 0]],
           "pen": {"style": 0, "width": [1, 1], "colour": 7}},
          {"type": "polygon", "points": [[0, 0], [1, 0], [0, 1]], "pen": {"style": 0, "width": [1, 1], "colour": 7},
           "brush": {"style": 1, "colour": 0}},
          {"type": "ellipse", "centre": [1, 1], "radii": [3, 1], "pen": {"style": 0, "width": [1, 1], "colour": 7},
           "brush": {"style": 0, "colour": 8}},
          {"type": "circle", "centre": [5, 5], "radius": 0.125, "pen": {"style": 0, "width": [1, 1], "colour": 7},
           "brush": {"style": 0, "colour": 8}}
        ]},
        {"name": "second", "objects": [
          {"type": "arc", "centre": [0, 0], "radius": 1, "start": 10, "sweep": -45,
           "pen": {"style": 0, "width": [1, 1], "colour": 7}},
          {"type": "pie", "centre": [0, 0], "radius": 1, "start": 0, "sweep": 90,
           "pen": {"style": 0, "width": [1, 1], "colour": 7}, "brush": {"style": 0, "colour": 8}},
          {"type": "chord", "centre": [0, 0], "radius": 2, "start": 45, "sweep": 180,
           "pen": {"style": 0, "width": [1, 1], "colour": 7}, "brush": {"style": 1, "colour": 8}},
          {"type": "path", "points": [[0, 0], [1, 0], [1, 1]], "types": [6, 2, 3],
           "pen": {"style": 0, "width": [1, 1], "colour": 7}},
          {"type": "roundedRectangle", "centre": [2, 2], "halfSize": [1, 0.5], "cornerRadius": 0.25,
           "pen": {"style": 0, "width": [1, 1], "colour": 7}},
          {"type": "star", "centre": [0, 0], "tips": 5, "outerRadius": -1, "innerRadius": 0.5, "flags": 3,
           "pen": {"style": 0, "width": [1, 1], "colour": 7}},
          {"type": "polybezier", "points": [[0, 0], [1, 2], [3, 3], [4, 0]],
           "pen": {"style": 0, "width": [1, 1], "colour": 7}},
          {"type": "closedPolyline", "points": [[0, 0], [1, 0], [1, 1]],
           "pen": {"style": 0, "width": [1, 1], "colour": 7}}
        ]}
      ]})");
    Drawing drawing;
    ASSERT_EQ(readDrawingJson(input.dump(), drawing.get()), "");
    nlohmann::ordered_json printed = drawingToJson(drawing.get());
    nlohmann::ordered_json expected = input;
    expected.erase("result");
    EXPECT_EQ(printed, expected) << printed.dump(1);
}

// The first line of a program's messages.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

TEST(DrawCommand, SavesTheDrawingAsSaveGerberDoes) {
    const std::string json = layer(R"({"type":"line","from":[1,2],"to":[3,2],)" + pen + "}");
    TempFile input(json, ".json");
    TempFile output;
    const ToolRun run = gerbertool("draw " + input.path() + " -o " + output.path());
    EXPECT_EQ(run.status, 0) << run.err;
    Drawing drawing;
    build(drawing, json);
    EXPECT_EQ(output.text(), save(drawing.get()).text);
}

TEST(DrawCommand, ARefusedDrawingIsReportedAndNothingIsWritten) {
    TempFile input(oneObject(R"("type":"line","from":[0,0],"to":[1,1],"width":3,)" + pen), ".json");
    const std::string output = unusedPath();
    const ToolRun run = gerbertool("draw " + input.path() + " -o " + output);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(firstLine(run.err), "gerbertool: " + input.path() + ": layers[0].objects[0].width: unknown element\n");
    struct stat info;
    EXPECT_NE(::stat(output.c_str(), &info), 0);
}

// Whatever is wrong with the JSON, draw ends with status 1 and one line
// naming the problem; nothing escapes as an abort.
TEST(DrawCommand, EveryMalformedDrawingGivesStatusOneAndOneLine) {
    for (const std::string& json :
         {std::string(R"({"layers":[],"result":1e400})"), std::string(R"({"layers":[],"result":-1e400})"),
          oneObject(R"("type":"circle","centre":[0,0],"radius":1e999,)" + pen), std::string("{\"layers\":[\"\xff\"]}"),
          std::string("{\"layers\":[],\"\\u0000\\r\\n\":0}"), std::string("{\"layers\": [")}) {
        SCOPED_TRACE(json);
        TempFile input(json, ".json");
        const std::string output = unusedPath();
        const ToolRun run = gerbertool("draw " + input.path() + " -o " + output);
        ASSERT_NE(run.status, -1) << "the program did not end normally";
        EXPECT_EQ(run.status, 1);
        const std::string& err = run.err;
        const std::string start = "gerbertool: " + input.path() + ": ";
        EXPECT_EQ(err.substr(0, start.size()), start);
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        struct stat info;
        EXPECT_NE(::stat(output.c_str(), &info), 0);
    }
}

TEST(DrawCommand, AFileThatCannotBeCreatedIsReported) {
    TempFile input(layer(""), ".json");
    const ToolRun run = gerbertool("draw " + input.path() + " -o /nonexistent-folder/out.gbr");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(firstLine(run.err), "gerbertool: /nonexistent-folder/out.gbr: the file cannot be opened (code -14)\n");
}

TEST(ConvertCommand, AFileThatDoesNotLoadWritesNothing) {
    TempFile input(std::string("\x01\x02\x03\x00binary", 10));
    const std::string output = unusedPath();
    const ToolRun run = gerbertool("convert " + input.path() + " -o " + output);
    EXPECT_EQ(run.status, 1);
    struct stat info;
    EXPECT_NE(::stat(output.c_str(), &info), 0);
}

}  // namespace
