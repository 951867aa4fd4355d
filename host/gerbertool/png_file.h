#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 24-bit rows (blue, green, red per pixel, top row first) as a PNG.
bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& bgrRows,
              std::string& error);
