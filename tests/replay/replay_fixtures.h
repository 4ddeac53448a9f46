#pragma once

// Fixtures shared by the replay tests: a small valid game, loading from bytes, and the real
// replays beside the project.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "replay/replay.h"
#include "tests/support/replay_builder.h"

namespace vantora::test {

// What a load ends in: the message of the Replay::E it threw, or "" when it returned.
inline std::string load_result(Replay& replay, const std::string& file)
{
    std::istringstream stream(file);
    try {
        replay.load(stream);
        return "";
    } catch (const Replay::E& error) {
        return error.message();
    }
}

inline std::string load_result(Replay& replay, const std::vector<std::uint8_t>& file)
{
    return load_result(replay, std::string(file.begin(), file.end()));
}

// About 22 KB of commands (three compressed chunks): blocks of a selection, a move and a train.
inline std::vector<std::uint8_t> sample_commands()
{
    CommandBlocks blocks;
    for (std::uint32_t frame = 0; frame < 20000 / 24; ++frame) {
        const std::uint8_t player = frame % 2;
        const auto x = static_cast<std::uint8_t>(frame);
        blocks.block(frame * 7, {player, 0x09, 0x02, x,    0x01, 0x22, 0x01, player, 0x14, x,    0x02,
                                 0x30,   0x03, 0x00, 0x00, 0xE4, 0x00, 0x00, player, 0x1F, 0x07, 0x00});
    }
    return blocks.bytes();
}

inline std::size_t sample_command_count()
{
    return 3 * (20000 / 24);
}

inline ReplayBuilder sample_replay()
{
    ReplayBuilder builder;
    builder.game_name("Sample game")
        .creator("Alice")
        .map("Lost Temple")
        .creation_time(1200000000)
        .player(0, "Alice", race_terran)
        .player(1, "Bob", race_zerg)
        .commands(sample_commands());
    return builder;
}

// The replays of one folder of the real corpus (legacy or modern), sorted; none when absent.
inline std::vector<std::filesystem::path> real_replays(const char* folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VANTORA_REPLAYS_DIR) / folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vantora::test
