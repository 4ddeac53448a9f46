#pragma once

// Replays for library tests: games with chosen players, map and time, whose commands reach past
// the first two minutes so that every player has rates, and differ from game to game.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/replay_builder.h"

namespace vantora::test {

struct FixturePlayer {
    std::string name;
    std::uint8_t race = race_terran;
    std::uint8_t team = 0;
    // Commands every `every` frames up to `until`; none makes an observer.
    std::uint32_t every = 24;
    std::uint32_t until = 6000;
};

// Slot i holds players[i] with player number i. The commands are Stops, with a Hotkey assign,
// select and add now and then, and Selects of one unit repeated, which the analysis counts as
// redundant, so that the figures differ from player to player.
inline ReplayBuilder fixture_game(const std::vector<FixturePlayer>& players, const std::string& map,
                                  std::uint32_t creation_time)
{
    ReplayBuilder builder;
    builder.map(map).creation_time(creation_time).game_name("Fixture").creator(players.empty() ? "" : players[0].name);
    CommandBlocks blocks;
    for (std::uint32_t frame = 8; frame <= 8000; frame += 8) {
        std::vector<std::uint8_t> commands;
        for (std::size_t i = 0; i < players.size(); ++i) {
            const FixturePlayer& p = players[i];
            if (p.every == 0 || frame > p.until || frame % p.every != 0)
                continue;
            const auto id = static_cast<std::uint8_t>(i);
            const std::uint32_t step = frame / p.every;
            if (step % 5 == 0)
                commands.insert(commands.end(), {id, 0x13, static_cast<std::uint8_t>(step % 3), 1});
            else if (step % 7 == 0)
                commands.insert(commands.end(), {id, 0x09, 1, static_cast<std::uint8_t>(i + 1), 0});
            else
                commands.insert(commands.end(), {id, 0x1A, 0});
        }
        if (!commands.empty())
            blocks.block(frame, commands);
    }
    for (std::size_t i = 0; i < players.size(); ++i) {
        builder.player(static_cast<int>(i), players[i].name, players[i].race);
        builder.header_byte(161 + 36 * i + 10, players[i].team);
    }
    builder.commands(blocks.bytes());
    return builder;
}

}  // namespace vantora::test
