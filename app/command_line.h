#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vantora {

inline constexpr std::string_view program_version = "Vantora v1.01a";

// What the program was asked to do by its arguments.
struct CommandLine {
    enum class Action { run, help, version, usage_error };
    Action action = Action::run;
    // run: the replay to open at start instead of the remembered one; empty for none.
    std::string replay;
    // usage_error: what is wrong, as one line.
    std::string error;
};

// Reads the arguments after the program's name: "--help" or "-h", "--version", or at most one
// replay path ("--" before a path that starts with "-"). Needs no display.
CommandLine parse_command_line(std::span<const std::string_view> args);

// `path` as a whole path from the root (from the working folder, through links, without "." and
// ".."), so that the replay, once remembered, is found again from anywhere; as it is when that
// cannot be done, or when it is empty.
std::string absolute_replay_path(const std::string& path);

// The text of "--help".
std::string usage_text();

}  // namespace vantora
