#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "replay/replay.h"

namespace vantora::cli {

// Reads a replay file as raw bytes. Returns the load's error message, empty when it loaded; the
// replay keeps what the load left either way.
std::string load_replay(const std::string& path, Replay& replay);
// load_replay, then the analysis as the program does when it opens a replay: classification,
// then the 60-second local rates. Returns the error message, empty when the replay is ready.
std::string open_replay(const std::string& path, Replay& replay);
// "FILE: MESSAGE" and a newline, as a failure is shown on stderr.
std::string failure_line(std::string_view path, std::string_view message);
// Writes the failure line to stderr.
void report_failure(std::string_view path, std::string_view message);
// open_replay, with a failure written to stderr; true when the replay is ready.
bool open_replay_or_report(const std::string& path, Replay& replay);

// One JSON value as one line. Replay texts are 8-bit bytes, not UTF-8: bytes that do not form
// UTF-8 are replaced rather than failing the output.
std::string json_line(const nlohmann::ordered_json& value);

// The bytes written as they are, with no newline added.
void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

}  // namespace vantora::cli
