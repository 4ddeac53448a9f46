#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace vantora {

// One player of a replay as the library keeps it.
struct PlayerRecord {
    int slot = 0;
    std::string name;  // as shown
    char race = 'R';
    int team = 0;
    std::string matchup;  // seen from this player
    std::uint32_t actions = 0;
    std::uint32_t apm = 0;
    std::uint32_t eapm = 0;
    std::uint32_t redundancy = 0;
    std::array<std::uint32_t, 7> invalidated{};  // by reason, reason 1 first
    std::uint32_t hotkey_assigns = 0;
    std::uint32_t hotkey_selects = 0;
    std::uint32_t hotkey_adds = 0;
};

// What the library learns from reading one replay file: its hash and, when it loaded, the game;
// else the load's message.
struct GameRecord {
    std::string path;
    bool opened = false;  // the bytes could be read, so `hash` holds
    std::uint64_t hash = 0;
    std::string error;  // empty when the replay loaded
    std::exception_ptr failure;  // anything but a replay's own error, for the caller to raise

    std::string format;
    std::string game_name;
    std::string creator;
    std::string map;
    std::uint32_t creation_time = 0;
    std::uint32_t length_frames = 0;  // the last action's frame
    std::string matchup;
    std::vector<PlayerRecord> players;  // in slot order
};

// Reads, hashes, loads and analyses the replay at `path` as the report does (the same summary,
// the first 120 seconds left out of the rates). Never throws: a failure is in the record.
GameRecord read_game_record(const std::string& path);

}  // namespace vantora
