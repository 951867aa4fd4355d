// The commands of gerbertool. Each returns the process exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/gerbertool/module_loader.h"

struct ImageSize {
    int32_t width = 0;
    int32_t height = 0;
};

struct RenderOptions {
    std::string input;
    std::string output;
    std::optional<ImageSize> size;
    bool antialias = true;
};

int runInfo(const FilterModule& module, const std::string& file, std::optional<ImageSize> size, int32_t fitMode);
int runDump(const FilterModule& module, const std::string& file);
// PNG output goes through the module's raster load; SVG and PDF through a
// vector load painted by the vector kernel (renderVector).
int runRender(const FilterModule& module, const RenderOptions& options);
int renderVector(const FilterModule& module, const RenderOptions& options);
// The size of an image with the drawing's aspect ratio and `longSide` pixels
// on its longer side (measured by a vector load); square for an empty drawing.
ImageSize defaultImageSize(const FilterModule& module, const std::string& file, int32_t longSide);
// The same for a drawing already loaded.
ImageSize drawingImageSize(DrawingRecord* drawing, int32_t longSide);
int runDraw(const FilterModule& module, const std::string& drawingJson, const std::string& output);
int runConvert(const FilterModule& module, const std::string& input, const std::string& output);

// Exit statuses.
enum : int {
    exitOk = 0,             // the module's result was 1
    exitFailed = 1,         // a negative result or another failure
    exitNothingDrawn = 2,   // the module's result was 0
    exitUsage = 64,
};

// Maps a module result to the exit status, printing the one-line message of a
// failure on stderr ("gerbertool: FILE: MEANING (code N)").
int reportResult(const std::string& file, int32_t result);
// Prints "gerbertool: FILE: MESSAGE" for failures outside the module.
int reportError(const std::string& file, const std::string& message);
