#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/atomic_file.h"

namespace vantora {

// The user's choices that survive a restart. Read once at start-up and written once at exit.
struct Settings {
    // Player colours as 0x00BBGGRR, by a player's position among the listed players.
    std::array<std::uint32_t, 8> player_colours{};
    std::uint32_t sort_mode = 0;
    bool sort_ascending = true;
    bool show_races = true;
    bool scan_subfolders = true;
    bool show_apm = true;
    bool show_eapm = true;
    // The Trends page's player list: the column it is sorted by (Games) and the direction.
    std::uint32_t trends_sort_column = 1;
    bool trends_sort_ascending = false;
    std::string folder;
    std::array<std::string, 10> recent_folders;
    std::string recent_file;

    // Reads every field from the store; missing or unusable values take their defaults.
    void load();
    // Writes every stored field, every time. A read-only store file is left as it is, which the
    // result says.
    FileReplaceResult save() const;
};

// The program's one settings record.
extern Settings settings;

}  // namespace vantora
