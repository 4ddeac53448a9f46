/*
 * Draws a one-line progress bar that overwrites itself. The scan calls draw with the object as its
 * context; draw prints only a changed figure, remembered in shown_percent_, and finish ends the
 * line afterwards.
 */
#include "cli/scan_progress.h"

#include <algorithm>
#include <unistd.h>

namespace vantora::cli {

namespace {

constexpr std::uint32_t bar_width = 40;

}  // namespace

ScanProgress::ScanProgress(std::FILE* stream) : stream_(stream), drawing_(::isatty(::fileno(stream)) == 1) {}

void ScanProgress::finish()
{
    if (shown_percent_ >= 0)
        std::fputc('\n', stream_);
    shown_percent_ = -1;
}

void ScanProgress::draw(std::uint32_t percent, void* context)
{
    auto& progress = *static_cast<ScanProgress*>(context);
    // The callback comes once per file; the terminal needs a line only when the figure changes.
    if (static_cast<int>(percent) == progress.shown_percent_)
        return;
    progress.shown_percent_ = static_cast<int>(percent);
    std::fputs(progress_line(percent).c_str(), progress.stream_);
    // The bar has no newline, so a line-buffered stream could hold it back without the flush.
    std::fflush(progress.stream_);
}

std::string progress_line(std::uint32_t percent)
{
    percent = std::min<std::uint32_t>(percent, 100);
    // Rounded down: 99 percent gives 3960 / 100 = 39 cells, so only 100 fills the bar.
    const std::uint32_t filled = percent * bar_width / 100;
    std::string line = "\r[" + std::string(filled, '#') + std::string(bar_width - filled, ' ') + "] ";
    const std::string figure = std::to_string(percent);
    return line + std::string(3 - figure.size(), ' ') + figure + "%";
}

}  // namespace vantora::cli
