/*
 * Loads and analyses replays, and writes text and failure lines to the standard streams. A failure
 * travels as a message, with an empty string for success: open_replay adds the analysis to
 * load_replay, and open_replay_or_report turns the message into a line on stderr and a bool.
 */
#include "cli/replay_file.h"

#include <cstdio>
#include <fstream>
#include <new>

namespace vantora::cli {

namespace {

// The window of the local rates that the program's opening flow uses.
constexpr std::uint32_t local_rate_window_seconds = 60;

}  // namespace

std::string load_replay(const std::string& path, Replay& replay)
{
    // A file that cannot be opened leaves the stream failed, which the load reports itself.
    std::ifstream file(path, std::ios::binary);
    // Running out of memory is not turned into a message here; std::bad_alloc passes to the
    // caller. open_replay catches it, both from this load and from its own analysis.
    try {
        replay.load(file);
        return {};
    } catch (const Replay::E& error) {
        return error.message();
    }
}

std::string open_replay(const std::string& path, Replay& replay)
{
    try {
        if (std::string error = load_replay(path, replay); !error.empty())
            return error;
        replay.analyse_actions();
        replay.compute_local_rates(local_rate_window_seconds);
        return {};
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    }
}

std::string failure_line(std::string_view path, std::string_view message)
{
    std::string line(path);
    line += ": ";
    line += message;
    return line + "\n";
}

void report_failure(std::string_view path, std::string_view message)
{
    write_stderr(failure_line(path, message));
}

bool open_replay_or_report(const std::string& path, Replay& replay)
{
    const std::string error = open_replay(path, replay);
    if (!error.empty())
        report_failure(path, error);
    return error.empty();
}

std::string json_line(const nlohmann::ordered_json& value)
{
    // The indent of -1 keeps the value on one line. Invalid UTF-8 is replaced by U+FFFD, where the
    // default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void write_stdout(std::string_view text)
{
    // Writing by length needs no terminating null and keeps null bytes within the text.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void write_stderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace vantora::cli
