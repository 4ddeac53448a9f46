/*
 * Puts a scan's counts, or a failed save's path and reason, into text for the user; nothing is
 * printed here.
 */
#include "store/scan_report.h"

#include <cstdio>

namespace vantora {

std::string scan_report_text(const ScanCounts& counts)
{
    char text[160];
    // Three counts of ten digits make 97 characters, so the buffer holds the longest text.
    std::snprintf(text, sizeof text, "%u file(s) was appended\n%u file(s) was removed\nFound %u corrupted file(s)",
                  counts.appended, counts.removed, counts.corrupted);
    std::string report = text;
    if (counts.left_out > 0)
        report += "\nOnly the first " + std::to_string(ReplayCatalog::max_file_entries) +
                  " replays could be kept in the catalogue";
    return report;
}

std::string catalog_save_failure_text(const std::filesystem::path& data_file, const std::error_code& reason)
{
    return "The catalogue could not be saved to " + data_file.string() + ": " + reason.message();
}

}  // namespace vantora
