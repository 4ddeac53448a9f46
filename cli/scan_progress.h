#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "store/replay_catalog.h"

namespace vantora::cli {

// A scan's progress on a terminal: a bar with its percentage, redrawn in place on one line. On a
// stream that is not a terminal (a pipe, a log file) nothing is drawn, so that it gets only what
// the command prints anyway.
class ScanProgress {
public:
    explicit ScanProgress(std::FILE* stream);

    // The scan's progress callback and its context; no callback when nothing is drawn.
    ScanProgressCallback callback() const { return drawing_ ? &draw : nullptr; }
    void* context() { return this; }

    // Ends the bar's line, when a bar was drawn, so that what follows starts on a line of its own.
    void finish();

private:
    static void draw(std::uint32_t percent, void* context);

    std::FILE* stream_;
    bool drawing_;
    int shown_percent_ = -1;
};

// The bar for `percent`: a carriage return, 40 cells of which percent / 2.5 are filled, and the
// percentage.
std::string progress_line(std::uint32_t percent);

}  // namespace vantora::cli
