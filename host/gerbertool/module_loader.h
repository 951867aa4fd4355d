// Loads the filter module at run time and finds its entry points.
#pragma once

#include <memory>
#include <string>

#include "filter/gerber_filter.h"

struct FilterModule {
    FltInfoFunction info = nullptr;
    FltLoadFunction load = nullptr;
    FltSaveFunction save = nullptr;
    std::shared_ptr<void> handle;
};

// Loads `path`, or libgerber_filter.so beside the executable when it is empty.
// On failure, returns false and sets `error`.
bool loadFilterModule(const std::string& path, FilterModule& module, std::string& error);
