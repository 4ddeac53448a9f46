#include "store/settings.h"

#include <cstdio>

#include "platform/registry_key.h"

namespace vantora {

namespace {

constexpr std::string_view program_key = "Software\\rodevedo";
constexpr std::string_view game_key = "Software\\Blizzard Entertainment\\Starcraft";

constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return red | green << 8 | blue << 16;
}

constexpr std::array<std::uint32_t, 8> fixed_player_colours{
    rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(255, 255, 0),   rgb(0, 0, 255),
    rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255), rgb(128, 128, 192),
};

std::string recent_folder_name(unsigned index)
{
    char name[32];
    std::snprintf(name, sizeof name, "recent_folder%02u", index);
    return name;
}

// The game's replay folder below its installation folder, or "" when the game's key has no
// installation path.
std::string game_replay_folder()
{
    RegistryKey game;
    game.open(RegistryRoot::local_machine, game_key);
    std::string folder = game.read_text("InstallPath", "");
    if (!folder.empty()) {
        const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
        folder += std::string{separator} + "maps" + separator + "replays";
    }
    return folder;
}

// A text the store cannot hold (one with a line break) is written as the empty text, its
// default: skipping the write would leave the value of an earlier run in its place.
void write_setting_text(RegistryKey& key, std::string_view name, std::string_view text)
{
    key.write_text(name, registry_storable(text) ? text : std::string_view{});
}

}  // namespace

// The colours are set here already so that they hold even before the first load.
Settings settings = [] {
    Settings record;
    record.player_colours = fixed_player_colours;
    return record;
}();

void Settings::load()
{
    player_colours = fixed_player_colours;

    RegistryKey key;
    key.open(RegistryRoot::local_machine, program_key);
    sort_mode = key.read_dword("browser_sort_mode", 0);
    sort_ascending = key.read_bool("browser_sort_ascending", true);
    show_races = key.read_bool("browser_show_races", true);
    scan_subfolders = key.read_bool("browser_scan_subfolders", true);
    recent_file = key.read_text("recent_file", "");
    folder = key.read_text("folder", "");
    if (folder.empty())
        folder = game_replay_folder();
    show_apm = key.read_bool("show_apm", true);
    show_eapm = key.read_bool("show_eapm", true);
    trends_sort_column = key.read_dword("trends_sort_column", 1);
    trends_sort_ascending = key.read_bool("trends_sort_ascending", false);
    for (unsigned i = 0; i < recent_folders.size(); ++i)
        recent_folders[i] = key.read_text(recent_folder_name(i), "");
    key.close();
}

FileReplaceResult Settings::save() const
{
    RegistryKey key;
    key.open(RegistryRoot::local_machine, program_key);
    key.write_dword("browser_sort_mode", sort_mode);
    key.write_bool("browser_sort_ascending", sort_ascending);
    key.write_bool("browser_show_races", show_races);
    key.write_bool("browser_scan_subfolders", scan_subfolders);
    write_setting_text(key, "recent_file", recent_file);
    write_setting_text(key, "folder", folder);
    key.write_bool("show_apm", show_apm);
    key.write_bool("show_eapm", show_eapm);
    key.write_dword("trends_sort_column", trends_sort_column);
    key.write_bool("trends_sort_ascending", trends_sort_ascending);
    for (unsigned i = 0; i < recent_folders.size(); ++i)
        write_setting_text(key, recent_folder_name(i), recent_folders[i]);
    // The one rewrite of the store file.
    return key.close();
}

}  // namespace vantora
