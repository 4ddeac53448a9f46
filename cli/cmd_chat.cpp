/*
 * Loads a single replay and writes its chat messages in stored order, each as an aligned-free text
 * line or as a JSON object. The time and the sender's name are worked out once per message and
 * serve both forms.
 */
#include <string>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/replay_file.h"
#include "replay/chat_sender.h"
#include "replay/game_time.h"

namespace vantora::cli {

namespace {

constexpr const char* description =
    "What the players of the replay FILE wrote during the game, one line each: the time, the\n"
    "writer's name and the text. Replays of versions before 1.18 hold no chat.\n";

}  // namespace

int run_chat(Arguments args)
{
    CommandLine command("chat", description);
    bool json = false;
    std::string path;
    command.flag("--json", json, "one JSON object per line: frame, time, slot, name, text");
    command.operand(path, "FILE", "expects exactly one FILE");
    if (const auto done = command.parse(args))
        return *done;

    Replay replay;
    // An empty string means the load succeeded. On failure nothing has gone to standard output
    // yet, and the exit status is 1.
    if (const std::string error = load_replay(path, replay); !error.empty()) {
        report_failure(path, error);
        return 1;
    }
    // A replay without chat skips the loop, prints nothing and still ends with status 0.
    for (const ChatMessage& line : replay.chat) {
        const std::string time = format_hms(frames_to_seconds(line.frame));
        const std::string name = chat_sender_name(replay, line);
        if (json)
            write_stdout(json_line({{"frame", line.frame},
                                    {"time", time},
                                    {"slot", line.sender_slot},
                                    {"name", name},
                                    {"text", line.text}}));
        else
            write_stdout(time + "  " + name + ": " + line.text + "\n");
    }
    return 0;
}

}  // namespace vantora::cli
