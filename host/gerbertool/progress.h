// One self-updating progress line on a terminal's stderr for work that runs
// longer than about half a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "kernels/abi.h"

class Progress {
public:
    // The line is shown only when stderr is a terminal and `quiet` is false.
    // GERBERTOOL_PROGRESS_DELAY (seconds) replaces the half second before it
    // first appears.
    void enable(bool quiet);

    // Starts a stage of the work: "loading FILE" with the bytes of FILE as
    // the total, "painting" with rows, and so on, `done` of them done; a
    // total of 0 shows no count.
    void stage(const std::string& label, int64_t total, const char* unit, int64_t done = 0);
    // Moves the current stage on to `done` of its total.
    void set(int64_t done);
    void add(int64_t more) { set(done_ + more); }

    // Removes the line, once the work is over or before other text on stderr.
    void clear();

    // Follows the imaging kernel's reads of the file being loaded: the stage
    // shows the bytes read of the file's size. When `next` is given, the stage
    // `next` (of `nextTotal` rows) follows once the whole file has been read.
    void followReads(const std::string& label, const std::string& file, const std::string& next = {},
                     int64_t nextTotal = 0);
    void stopFollowingReads();

private:
    void draw(bool force);
    static void NV_CALL countRead(void* context, int32_t file, int32_t bytes);

    bool enabled_ = false;
    bool shown_ = false;
    std::chrono::steady_clock::duration delay_ = std::chrono::milliseconds(500);
    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point lastDrawn_{};
    std::string label_;
    const char* unit_ = "";
    int64_t total_ = 0;
    int64_t done_ = 0;
    std::string next_;
    int64_t nextTotal_ = 0;
};

// The process's progress line.
Progress& progress();
