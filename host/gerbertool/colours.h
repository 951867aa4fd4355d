// Colours of layer stacks as people write them: "#RRGGBB" or "#RRGGBBAA".
#pragma once

#include <optional>
#include <string_view>

#include "host/gerbertool/commands.h"

// Reads "#RRGGBB" or "#RRGGBBAA" (the "#" may be left out); alpha defaults to
// opaque.
std::optional<Rgba> parseColour(std::string_view text);

// The colour of layer `index` (0 is the bottom) without a --colour of its
// own: copper, solder mask, silkscreen, paste and outline, then round again.
Rgba paletteColour(size_t index);
