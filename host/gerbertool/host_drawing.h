// A drawing of the host's own in the vector kernel, freed with its owner.
#pragma once

#include <cstring>
#include <string>

#include "kernels/nvvector.h"

class HostDrawing {
public:
    HostDrawing() {
        std::memset(&record_, 0, sizeof record_);
        ready_ = vecInit(&record_) == 1;
    }
    ~HostDrawing() {
        if (ready_) vecFree(&record_);
    }
    HostDrawing(const HostDrawing&) = delete;
    HostDrawing& operator=(const HostDrawing&) = delete;

    bool ready() const { return ready_; }
    DrawingRecord* get() { return &record_; }

private:
    DrawingRecord record_;
    bool ready_ = false;
};

struct FilterModule;

// Loads `file` into `drawing` through the module's vector mode.
int32_t loadVector(const FilterModule& module, const std::string& file, DrawingRecord* drawing);
