#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vantora {

// Replaces the content of the file at `path` with `bytes` in one step: the bytes go to a new
// temporary file in the same folder, which is flushed to the disk and then renamed over `path`.
// Returns true only when every byte reached the disk and the rename succeeded; on any failure the
// previous file stays whole and the temporary file is removed. A new file gets mode 0644, an
// existing one keeps its mode.
bool replace_file_contents(const std::filesystem::path& path, std::string_view bytes);
// The same, giving in `error` the system's reason when it fails (such as "No space left on
// device") and clearing it when it succeeds.
bool replace_file_contents(const std::filesystem::path& path, std::string_view bytes, std::error_code& error);

}  // namespace vantora
