// Whole drawings checked against golden files: the drawing JSON that
// `gerbertool dump` prints, written one object a line so that a difference
// shows as the objects that changed. A program using this compiles
// host/gerbertool/drawing_json_print.cpp.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/gerbertool/drawing_json_print.h"
#include "support/temp_file.h"

namespace test_support {

// Whether this run writes the golden files instead of checking them: when
// GF_UPDATE_GOLDENS is set (to anything but "0") in the environment.
inline bool updatingGoldens() {
    const char* value = std::getenv("GF_UPDATE_GOLDENS");
    return value != nullptr && std::string(value) != "0";
}

// The load result and a drawing's JSON (drawingToJson) as one document: the
// result, the background and each layer with its objects, one object a line.
inline std::string describeWholeDrawing(const nlohmann::ordered_json& content, int32_t result) {
    std::string text = "{\"result\":" + std::to_string(result);
    for (const auto& [key, value] : content.items()) {
        text += "," + nlohmann::ordered_json(key).dump() + ":";
        if (key != "layers") {
            text += value.dump();
            continue;
        }
        text += "[";
        const char* layerSeparator = "\n";
        for (const auto& layer : value) {
            text += layerSeparator;
            layerSeparator = ",\n";
            text += "{";
            const char* fieldSeparator = "";
            for (const auto& [field, inside] : layer.items()) {
                text += fieldSeparator + nlohmann::ordered_json(field).dump() + ":";
                fieldSeparator = ",";
                if (field != "objects") {
                    text += inside.dump();
                    continue;
                }
                text += "[";
                const char* objectSeparator = "\n";
                for (const auto& object : inside) {
                    text += objectSeparator + object.dump();
                    objectSeparator = ",\n";
                }
                text += "\n]";
            }
            text += "}";
        }
        text += "\n]";
    }
    return text + "}\n";
}

// The load result and the whole drawing as one document (see above).
inline std::string describeWholeDrawing(DrawingRecord* drawing, int32_t result) {
    return describeWholeDrawing(drawingToJson(drawing), result);
}

namespace golden_detail {

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) out.push_back(line);
    return out;
}

}  // namespace golden_detail

// Checks `actual` against the golden file at `path`, naming the first line
// that differs; writes the file instead when updatingGoldens().
inline void expectGolden(const std::string& actual, const std::string& path) {
    if (updatingGoldens()) {
        std::ofstream out(path, std::ios::binary);
        out << actual;
        EXPECT_TRUE(out.good()) << "cannot write " << path;
        return;
    }
    const std::string expected = readFile(path);
    ASSERT_FALSE(expected.empty()) << "no golden file " << path
                                   << " (GF_UPDATE_GOLDENS=1 writes it; see the test's comment)";
    if (actual == expected) return;
    const std::vector<std::string> want = golden_detail::lines(expected);
    const std::vector<std::string> got = golden_detail::lines(actual);
    size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
    ADD_FAILURE() << path << " differs from line " << line + 1 << " (" << want.size() << " lines expected, "
                  << got.size() << " read)\n  expected: " << (line < want.size() ? want[line] : "(end)")
                  << "\n  actual:   " << (line < got.size() ? got[line] : "(end)");
}

// Checks the whole drawing and its load result against the golden file at
// `path` (see describeWholeDrawing).
inline void expectGoldenDrawing(DrawingRecord* drawing, int32_t result, const std::string& path) {
    expectGolden(describeWholeDrawing(drawing, result), path);
}

}  // namespace test_support
