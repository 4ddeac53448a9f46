#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "store/replay_catalog.h"

namespace vantora {

// The texts that tell the user how a scan went, the same in the Browser's boxes and in
// 'vantora-cli scan', kept apart from both so that they can be had without a window.

// The report of a scan: the three counts, "%u file(s) was appended\n%u file(s) was removed\nFound
// %u corrupted file(s)", and, when files were left out of a full catalogue, a last line saying so.
std::string scan_report_text(const ScanCounts& counts);

// That the catalogue could not be written to `data_file`, and the system's reason.
std::string catalog_save_failure_text(const std::filesystem::path& data_file, const std::error_code& reason);

}  // namespace vantora
