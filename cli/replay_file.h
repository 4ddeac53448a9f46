#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "replay/replay.h"

namespace vantora::cli {

// One option a subcommand accepts: a flag, or an option followed by its value.
struct Option {
    std::string_view name;
    bool takes_value = false;
};

struct ParsedArguments {
    std::vector<std::pair<std::string_view, std::string_view>> options;  // in the order given
    std::vector<std::string_view> operands;
    bool help = false;

    bool has(std::string_view name) const;
    std::optional<std::string_view> value(std::string_view name) const;  // the last one given
};

// The name, usage text and options of one subcommand.
struct CommandLine {
    std::string_view name;
    std::string_view usage;
    std::span<const Option> options;
};

// Splits a subcommand's arguments into options and operands; "--" ends the options. Returns
// nothing, with the reason in problem, on an unknown option or a missing value.
std::optional<ParsedArguments> parse_arguments(Arguments args, std::span<const Option> accepted,
                                               std::string& problem);
// The same, with --help and bad usage handled: returns nothing when the subcommand is done,
// with status 0 after printing the usage text to stdout, 2 after a usage error.
std::optional<ParsedArguments> parse_command_line(const CommandLine& command, Arguments args, int& status);

// Writes "vantora-cli COMMAND: PROBLEM" and the usage text to stderr; returns the bad-usage status 2.
int usage_error(const CommandLine& command, std::string_view problem);

// A whole decimal number from low to high given on the command line.
std::optional<int> parse_number(std::string_view text, int low, int high);

// A player slot 0 to 7 given on the command line, and the usage problem of any other SLOT.
inline std::optional<int> parse_slot(std::string_view text)
{
    return parse_number(text, 0, 7);
}
inline constexpr std::string_view bad_slot = "SLOT must be a player slot from 0 to 7";

// Reads a replay file as raw bytes. Returns the load's error message, empty when it loaded; the
// replay keeps what the load left either way.
std::string load_replay(const std::string& path, Replay& replay);
// load_replay, then the analysis as the program does when it opens a replay: classification,
// then the 60-second local rates. Returns the error message, empty when the replay is ready.
std::string open_replay(const std::string& path, Replay& replay);
// Writes "FILE: MESSAGE" to stderr.
void report_failure(std::string_view path, std::string_view message);
// open_replay, with a failure written to stderr; true when the replay is ready.
bool open_replay_or_report(const std::string& path, Replay& replay);

// One JSON value as one line. Replay texts are 8-bit bytes, not UTF-8: bytes that do not form
// UTF-8 are replaced rather than failing the output.
std::string json_line(const nlohmann::ordered_json& value);

// The bytes written as they are, with no newline added.
void write_stdout(std::string_view text);

}  // namespace vantora::cli
