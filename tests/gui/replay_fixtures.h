#pragma once

// Replays built for the window's tests, and what the window is expected to make of them.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay.h"
#include "tests/support/replay_builder.h"
#include "views/actions_model.h"
#include "views/statistics_report.h"

namespace vantora::test {

// A two-player game in which the first player selects and moves and the second stops, after the
// start-up exclusion; the first player's name tells one such game from another.
inline std::string fixture_replay(std::string_view first_player) {
    CommandBlocks commands;
    for (std::uint32_t frame = 3000; frame < 6000; frame += 40) {
        commands.block(frame, {0x00, 0x09, 0x01, 0x34, 0x12, 0x00, 0x14, 0x10, 0x00, 0x20, 0x00, 0x00, 0x00, 0xE4, 0x00,
                               0x00});
        commands.block(frame + 7, {0x01, 0x18});
    }
    return ReplayBuilder()
        .game_name("Opening test")
        .map("Plateau")
        .player(0, first_player, race_protoss)
        .player(1, "Bo", race_zerg)
        .commands(commands.bytes())
        .str();
}

// The replay in `bytes`, loaded and analysed as the window does it.
inline Replay analysed_replay(const std::string& bytes) {
    std::istringstream stream(bytes);
    Replay replay;
    replay.load(stream);
    replay.analyse_actions();
    replay.compute_local_rates(60);
    return replay;
}

inline std::string expected_report(const std::string& bytes) { return build_statistics_report(analysed_replay(bytes)); }

// The Actions page's rows of one player of `replay`, every cell.
inline std::vector<std::vector<std::string>> expected_action_rows(const Replay& replay, int slot) {
    std::vector<std::vector<std::string>> rows;
    for (const Action* action : replay.player_actions(slot)) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int column = 0; column < 7; ++column) row.push_back(action_cell(*action, column, replay.game_version()));
    }
    return rows;
}

// The message of the failed load of `bytes`.
inline std::string load_error(const std::string& bytes) {
    std::istringstream stream(bytes);
    Replay replay;
    try {
        replay.load(stream);
    } catch (const Replay::E& error) {
        return error.message();
    }
    return "(no error)";
}

}  // namespace vantora::test
