/*
 * Turns the program's arguments into one decision and makes a replay path absolute. The parser
 * goes through the arguments once, left to right, and touches no file. Whether the path names a
 * replay is not checked here.
 */
#include "app/command_line.h"

#include <filesystem>
#include <system_error>

namespace vantora {

CommandLine parse_command_line(std::span<const std::string_view> args) {
    CommandLine line;
    bool options_done = false;
    bool have_replay = false;
    for (const std::string_view arg : args) {
        if (!options_done && arg == "--") {
            options_done = true;
        } else if (!options_done && (arg == "--help" || arg == "-h")) {
            // Returns at once, so later arguments are not looked at: "--help --bogus" shows the
            // help, but "--bogus --help" is a usage error.
            return {CommandLine::Action::help, {}, {}};
        } else if (!options_done && arg == "--version") {
            return {CommandLine::Action::version, {}, {}};
        } else if (!options_done && arg.starts_with("-")) {
            return {CommandLine::Action::usage_error, {}, "unknown option '" + std::string(arg) + "'"};
        } else if (have_replay) {
            return {CommandLine::Action::usage_error, {}, "one replay at a time"};
        } else {
            line.replay = arg;
            // A flag of its own, since an empty argument also takes the one place for a replay and
            // leaves line.replay empty.
            have_replay = true;
        }
    }
    return line;
}

std::string absolute_replay_path(const std::string& path) {
    if (path.empty()) return path;
    std::error_code error;
    // Through the links of the folders that exist, so that ".." leaves the folder a link leads to.
    const std::filesystem::path whole = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    // Parts of the path that do not exist are kept, so a missing file is no error here.
    return error ? path : whole.string();
}

std::string usage_text() {
    return "usage: vantora [REPLAY]\n"
           "Shows the APM and EAPM of every player of a replay (.rep): curves, a statistics report,\n"
           "every action with its verdict, and a browser of a replay folder. Without REPLAY the\n"
           "replay opened last is opened again.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n";
}

}  // namespace vantora
