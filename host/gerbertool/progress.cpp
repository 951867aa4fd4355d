/*
 * Keeps one status line on stderr current by rewriting it in place. Stage changes and count
 * updates both end in draw, which decides whether anything is written. Counts come from callers
 * or, between followReads and stopFollowingReads, from a kernel read hook that adds up bytes. Call
 * enable first: until then nothing is drawn and no hook is installed.
 */
#include "host/gerbertool/progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <algorithm>

#include "host/nvimage/nvimage_host.h"

namespace {

constexpr auto redrawInterval = std::chrono::milliseconds(100);

// "12.3 of 42.0 MB (29%)", "0.5 of 3.2 kB (15%)" or "120 of 1000 rows (12%)".
std::string formatCounts(int64_t done, int64_t total, const char* unit) {
    char text[96];
    // Integer division rounds down, so 100% appears only once done reaches total. The total must
    // not be zero, which draw checks before calling.
    const int percent = static_cast<int>(done * 100 / total);
    if (std::string_view(unit) == "bytes") {
        const bool large = total >= 1000000;
        const double scale = large ? 1e6 : 1e3;
        std::snprintf(text, sizeof text, "%.1f of %.1f %s (%d%%)", static_cast<double>(done) / scale,
                      static_cast<double>(total) / scale, large ? "MB" : "kB", percent);
    }
    else
        std::snprintf(text, sizeof text, "%lld of %lld %s (%d%%)", static_cast<long long>(done),
                      static_cast<long long>(total), unit, percent);
    return text;
}

}  // namespace

Progress& progress() {
    static Progress line;
    return line;
}

void Progress::enable(bool quiet) {
    enabled_ = !quiet && ::isatty(STDERR_FILENO) == 1;
    if (const char* delay = std::getenv("GERBERTOOL_PROGRESS_DELAY")) {
        char* end = nullptr;
        const double seconds = std::strtod(delay, &end);
        // Text that does not start with a number, or a negative number, leaves the default delay
        // in place.
        if (end != delay && seconds >= 0)
            delay_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(seconds));
    }
    start_ = std::chrono::steady_clock::now();
}

void Progress::stage(const std::string& label, int64_t total, const char* unit, int64_t done) {
    label_ = label;
    total_ = total;
    unit_ = unit;
    done_ = done;
    draw(true);
}

void Progress::set(int64_t done) {
    done_ = done;
    draw(false);
}

void Progress::draw(bool force) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // The delay runs from enable, not from the start of a stage, and holds back forced draws too.
    if (now - start_ < delay_) return;
    // A set 40 ms after the last draw only stores its count; a new stage is drawn regardless.
    if (!force && shown_ && now - lastDrawn_ < redrawInterval) return;
    lastDrawn_ = now;
    std::fprintf(stderr, "\rgerbertool: %s", label_.c_str());
    if (total_ > 0) std::fprintf(stderr, " %s", formatCounts(std::min(done_, total_), total_, unit_).c_str());
    // Erases the tail of a longer previous text.
    std::fputs("\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = true;
}

void Progress::clear() {
    if (!shown_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

void NV_CALL Progress::countRead(void* context, int32_t, int32_t bytes) {
    auto* line = static_cast<Progress*>(context);
    line->add(bytes);
    // The swap empties next_, so the switch to rows happens once per followReads. A total of 0,
    // from a failed stat or an empty file, never triggers it.
    if (!line->next_.empty() && line->total_ > 0 && line->done_ >= line->total_) {
        std::string next;
        next.swap(line->next_);
        line->stage(next, line->nextTotal_, "rows");
    }
}

void Progress::followReads(const std::string& label, const std::string& file, const std::string& next,
                           int64_t nextTotal) {
    if (!enabled_) return;
    struct stat info {};
    stage(label, ::stat(file.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0, "bytes");
    next_ = next;
    nextTotal_ = nextTotal;
    krnSetReadHook(countRead, this);
}

void Progress::stopFollowingReads() {
    if (!enabled_) return;
    krnSetReadHook(nullptr, nullptr);
    next_.clear();
}
