#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vantora {

// How a replacement of a file's content went.
struct FileReplaceResult {
    enum class Outcome {
        replaced,
        read_only,  // the file is read-only (file_is_read_only): it was left as it is
        failed,     // `error` says why; the previous file is whole
    };
    Outcome outcome = Outcome::failed;
    std::error_code error;

    // True only when replaced, so that callers that test for success go on doing so unchanged.
    operator bool() const { return outcome == Outcome::replaced; }
    bool read_only() const { return outcome == Outcome::read_only; }
    // "" when replaced, "the file is read-only", or the system's reason ("No space left on device").
    std::string reason() const;
};

// True when the file at `path` exists and this process may not write it, or when the process may
// write anything (it runs as root) but nobody has the right to write the file: a file made
// read-only is left alone whoever runs the program.
bool file_is_read_only(const std::filesystem::path& path);

// Replaces the content of the file at `path` with `bytes` in one step: the bytes go to a new
// temporary file in the same folder, which is flushed to the disk and then renamed over `path`.
// Replaced only when every byte reached the disk and the rename succeeded; on any failure the
// previous file stays whole and the temporary file is removed. A read-only file is not replaced.
// A new file gets mode 0644, an existing one keeps its mode.
FileReplaceResult replace_file_contents(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vantora
