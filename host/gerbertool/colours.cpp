#include "host/gerbertool/colours.h"

#include <array>
#include <charconv>

namespace {

constexpr std::array<Rgba, 5> palette{{
    {0xC8, 0x75, 0x33, 0xFF},  // copper
    {0x1E, 0x8C, 0x46, 0xB0},  // solder mask, see-through
    {0xF0, 0xF0, 0xF0, 0xFF},  // silkscreen
    {0xA0, 0xA0, 0xA0, 0xC0},  // paste
    {0xFF, 0xD8, 0x00, 0xFF},  // outline
}};

}  // namespace

std::optional<Rgba> parseColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    std::array<uint8_t, 4> channels{0, 0, 0, 0xFF};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const char* first = text.data() + 2 * i;
        auto [end, error] = std::from_chars(first, first + 2, channels[i], 16);
        if (error != std::errc() || end != first + 2) return std::nullopt;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

Rgba paletteColour(size_t index) { return palette[index % palette.size()]; }
