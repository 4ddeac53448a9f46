/*
 * Runs the subcommand named by the first argument and returns its result as the exit status of the
 * process. One table of names, functions and summaries serves both the lookup and the usage text.
 * That text goes to stdout with status 0 when it is asked for, and to stderr with status 2 when
 * the command is absent or unknown.
 */
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(vantora::cli::Arguments);
    std::string_view summary;
};

constexpr Command commands[] = {
    {"info", vantora::cli::run_info, "header, players and action count of replays"},
    {"report", vantora::cli::run_report, "the HTML statistics report of a replay"},
    {"summary", vantora::cli::run_summary, "APM, EAPM and action counts per player"},
    {"actions", vantora::cli::run_actions, "every action with its analysis"},
    {"stats", vantora::cli::run_stats, "command and reason tables of one player"},
    {"scan", vantora::cli::run_scan, "catalogue a folder of replays"},
    {"chat", vantora::cli::run_chat, "what the players wrote during the game"},
    {"library", vantora::cli::run_library, "the replay library: every game of your folders"},
};

void print_usage(std::FILE* out)
{
    std::fputs("usage: vantora-cli COMMAND [OPTIONS] ARGS...\n"
               "Reads StarCraft: Brood War replays (.rep) and shows what Vantora shows.\n\ncommands:\n",
               out);
    // A string_view need not end in a null, so its length is passed as the precision. Names are
    // padded to 8 columns: "info" gets four spaces.
    for (const Command& command : commands)
        std::fprintf(out, "  %-8.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                     static_cast<int>(command.summary.size()), command.summary.data());
    std::fputs("\nRun 'vantora-cli COMMAND --help' for the options of a command.\n", out);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        print_usage(stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        print_usage(stdout);
        return 0;
    }
    // The command gets what follows its name: for "info a.rep", run_info sees just "a.rep". The
    // span points into args, which lives until the command returns.
    for (const Command& command : commands)
        if (command.name == args[0])
            return command.run(vantora::cli::Arguments(args).subspan(1));
    std::fprintf(stderr, "vantora-cli: unknown command '%.*s'\n", static_cast<int>(args[0].size()), args[0].data());
    print_usage(stderr);
    return 2;
}
