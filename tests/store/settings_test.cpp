/*
 * Runs Settings against a registry-style text file in a temporary home, so that what load() reads
 * and save() writes can be checked. The tests write a store by hand or let save() make it, then
 * compare the record's fields or the lines of one section. Some records are filled with odd values
 * first, so that a field left unread shows. The last test goes through SettingsSession and the
 * global record, which the other tests leave unchanged.
 */
#include "store/settings.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/settings_session.h"
#include "tests/support/file_fixtures.h"

namespace vantora {
namespace {

using test::read_file;

constexpr std::array<std::uint32_t, 8> expected_colours{0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,
                                                        0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC08080};

// The member order matters: config and store take their paths from home, so home has to be built
// first. Destruction runs backwards, so the variable gets its old value back before the folder
// goes.
class SettingsTest : public ::testing::Test {
protected:
    test::TempFolder home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
    std::filesystem::path store = home.path() / "rodevedo" / "registry.reg";

    void write_store(std::string_view sections) { test::write_file(store, "REGEDIT4\n\n" + std::string(sections)); }

    // The lines of one section of the store file, in file order.
    std::vector<std::string> section_lines(std::string_view key) const
    {
        // A missing store reads as an empty text, which has no header and so gives an empty list.
        const std::string text = read_file(store);
        // The closing bracket belongs to the search text, so a key that merely begins with the
        // wanted one is not taken for it.
        const std::string header = "[" + std::string(key) + "]\n";
        std::size_t at = text.find(header);
        std::vector<std::string> lines;
        if (at == std::string::npos)
            return lines;
        at += header.size();
        // A blank line or the bracket of the next header ends the section, so sections written
        // without a blank line between them are told apart as well.
        while (at < text.size() && text[at] != '\n' && text[at] != '[') {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }

    // A record far from every default, so that a field that is not read shows.
    static void scramble(Settings& s)
    {
        s.player_colours.fill(1);
        s.sort_mode = 99;
        // The switches are set against their defaults: these five load as true, the trends order
        // as false.
        s.sort_ascending = s.show_races = s.scan_subfolders = s.show_apm = s.show_eapm = false;
        s.trends_sort_column = 99;
        s.trends_sort_ascending = true;
        s.folder = "stale";
        s.recent_folders.fill("stale");
        s.recent_file = "stale";
    }
};

TEST_F(SettingsTest, GlobalRecordHasTheFixedColoursBeforeAnyLoad)
{
    // Read before the first test changes the record.
    static const std::array<std::uint32_t, 8> at_start = settings.player_colours;
    EXPECT_EQ(at_start, expected_colours);
}

TEST_F(SettingsTest, FirstStartGivesTheDefaults)
{
    Settings s;
    scramble(s);
    s.load();
    EXPECT_EQ(s.player_colours, expected_colours);
    EXPECT_EQ(s.sort_mode, 0u);
    EXPECT_TRUE(s.sort_ascending);
    EXPECT_TRUE(s.show_races);
    EXPECT_TRUE(s.scan_subfolders);
    EXPECT_TRUE(s.show_apm);
    EXPECT_TRUE(s.show_eapm);
    EXPECT_EQ(s.trends_sort_column, 1u);
    EXPECT_FALSE(s.trends_sort_ascending);
    EXPECT_EQ(s.folder, "");
    for (const std::string& recent : s.recent_folders)
        EXPECT_EQ(recent, "");
    EXPECT_EQ(s.recent_file, "");
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST_F(SettingsTest, EmptyFolderFallsBackToTheGamesReplayFolder)
{
    // A stored folder that is empty or a number counts as none, and the game's InstallPath with
    // /maps/replays appended takes its place; /mine wins over /games/sc. If InstallPath is empty
    // or absent, the folder stays empty instead of becoming a bare /maps/replays.
    const struct {
        const char* program_values;
        const char* install_path;  // nullptr: the game's key has no such value
        const char* expected;
    } cases[] = {
        {"", "/games/sc", "/games/sc/maps/replays"},
        {"", "/games/sc/", "/games/sc//maps/replays"},  // appended unchanged
        {"\"folder\"=\"\"\n", "/games/sc", "/games/sc/maps/replays"},
        {"\"folder\"=\"/mine\"\n", "/games/sc", "/mine"},
        {"", "", ""},
        {"", nullptr, ""},
        {"\"folder\"=dword:00000001\n", "/games/sc", "/games/sc/maps/replays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.program_values << " / " << (c.install_path ? c.install_path : "none"));
        std::string sections = std::string("[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n") + c.program_values;
        if (c.install_path)
            sections += std::string("[HKEY_LOCAL_MACHINE\\Software\\Blizzard Entertainment\\Starcraft]\n\"InstallPath\"=\"") +
                        c.install_path + "\"\n";
        write_store(sections);
        Settings s;
        s.load();
        EXPECT_EQ(s.folder, c.expected);
    }
}

TEST_F(SettingsTest, LoadTakesEveryStoredValue)
{
    std::string sections = "[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n"
                           "\"browser_sort_mode\"=dword:00000007\n"
                           "\"browser_sort_ascending\"=\"false\"\n"
                           "\"browser_show_races\"=\"false\"\n"
                           "\"browser_scan_subfolders\"=\"false\"\n"
                           "\"recent_file\"=\"/r/last.rep\"\n"
                           "\"folder\"=\"/r\"\n"
                           "\"show_apm\"=\"false\"\n"
                           "\"show_eapm\"=\"false\"\n";
    for (int i = 0; i < 10; ++i)
        sections += "\"recent_folder0" + std::to_string(i) + "\"=\"/r" + std::to_string(i) + "\"\n";
    write_store(sections);
    Settings s;
    s.load();
    EXPECT_EQ(s.sort_mode, 7u);  // no range test
    EXPECT_FALSE(s.sort_ascending);
    EXPECT_FALSE(s.show_races);
    EXPECT_FALSE(s.scan_subfolders);
    EXPECT_FALSE(s.show_apm);
    EXPECT_FALSE(s.show_eapm);
    EXPECT_EQ(s.recent_file, "/r/last.rep");
    EXPECT_EQ(s.folder, "/r");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(s.recent_folders[i], "/r" + std::to_string(i));
}

TEST_F(SettingsTest, WrongTypesAndSpellingsGiveTheDefaults)
{
    // Wrong type and wrong spelling act differently. A switch stored as a number gets its default,
    // so show_eapm is true although the number is 0; a switch stored as text is taken, and TRUE
    // and 1 both read as false. The sort mode stored as the text 2 falls back to 0.
    write_store("[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n"
                "\"browser_sort_mode\"=\"2\"\n"
                "\"browser_sort_ascending\"=dword:00000000\n"
                "\"browser_show_races\"=\"TRUE\"\n"
                "\"show_apm\"=\"1\"\n"
                "\"show_eapm\"=dword:00000000\n"
                "\"recent_folder03\"=dword:00000001\n"
                "\"recent_file\"=hex:41,00\n");
    Settings s;
    scramble(s);
    s.load();
    EXPECT_EQ(s.sort_mode, 0u);
    EXPECT_TRUE(s.sort_ascending);
    EXPECT_FALSE(s.show_races);
    EXPECT_FALSE(s.show_apm);
    EXPECT_TRUE(s.show_eapm);
    EXPECT_EQ(s.recent_folders[3], "");
    EXPECT_EQ(s.recent_file, "");
}

TEST_F(SettingsTest, SaveWritesEveryValueInOrder)
{
    Settings s;
    s.load();
    s.sort_mode = 2;
    s.sort_ascending = false;
    s.show_races = true;
    s.scan_subfolders = false;
    s.show_apm = true;
    s.show_eapm = false;
    s.trends_sort_column = 3;
    s.trends_sort_ascending = true;
    s.folder = "/replays";
    // The quotes here and the backslash in recent_folders[9] make save() escape: C:\old has to
    // become C:\\old in the file.
    s.recent_file = "/replays/a \"b\".rep";
    s.recent_folders[0] = "/replays";
    s.recent_folders[9] = "C:\\old";
    s.save();

    const std::vector<std::string> expected{
        "\"browser_sort_mode\"=dword:00000002",
        "\"browser_sort_ascending\"=\"false\"",
        "\"browser_show_races\"=\"true\"",
        "\"browser_scan_subfolders\"=\"false\"",
        "\"recent_file\"=\"/replays/a \\\"b\\\".rep\"",
        "\"folder\"=\"/replays\"",
        "\"show_apm\"=\"true\"",
        "\"show_eapm\"=\"false\"",
        "\"trends_sort_column\"=dword:00000003",
        "\"trends_sort_ascending\"=\"true\"",
        "\"recent_folder00\"=\"/replays\"",
        "\"recent_folder01\"=\"\"",
        "\"recent_folder02\"=\"\"",
        "\"recent_folder03\"=\"\"",
        "\"recent_folder04\"=\"\"",
        "\"recent_folder05\"=\"\"",
        "\"recent_folder06\"=\"\"",
        "\"recent_folder07\"=\"\"",
        "\"recent_folder08\"=\"\"",
        "\"recent_folder09\"=\"C:\\\\old\"",
    };
    // Comparing whole lists fixes the order and rules out any further line, such as one for the
    // colours.
    EXPECT_EQ(section_lines("HKEY_LOCAL_MACHINE\\Software\\rodevedo"), expected);

    Settings again;
    // The record starts with stale values, so its texts and numbers can match those of s only by
    // coming from the file.
    scramble(again);
    again.load();
    EXPECT_EQ(again.sort_mode, s.sort_mode);
    EXPECT_EQ(again.sort_ascending, s.sort_ascending);
    EXPECT_EQ(again.show_races, s.show_races);
    EXPECT_EQ(again.scan_subfolders, s.scan_subfolders);
    EXPECT_EQ(again.show_apm, s.show_apm);
    EXPECT_EQ(again.show_eapm, s.show_eapm);
    EXPECT_EQ(again.trends_sort_column, s.trends_sort_column);
    EXPECT_EQ(again.trends_sort_ascending, s.trends_sort_ascending);
    EXPECT_EQ(again.folder, s.folder);
    EXPECT_EQ(again.recent_file, s.recent_file);
    EXPECT_EQ(again.recent_folders, s.recent_folders);
}

TEST_F(SettingsTest, EmptyFolderIsSavedSoThatTheGamesFolderIsTakenAgain)
{
    write_store("[HKEY_LOCAL_MACHINE\\Software\\Blizzard Entertainment\\Starcraft]\n\"InstallPath\"=\"/games/sc\"\n");
    Settings s;
    s.load();
    // load() has set the folder to /games/sc/maps/replays, so it has to be cleared for an empty
    // one to be saved.
    s.folder.clear();
    s.save();
    const std::vector<std::string> game{"\"InstallPath\"=\"/games/sc\""};
    EXPECT_EQ(section_lines("HKEY_LOCAL_MACHINE\\Software\\Blizzard Entertainment\\Starcraft"), game);
    const std::vector<std::string> program = section_lines("HKEY_LOCAL_MACHINE\\Software\\rodevedo");
    // The empty folder is written as a value of its own, not as the path it falls back to; the
    // next load() then works the path out afresh from InstallPath.
    EXPECT_NE(std::find(program.begin(), program.end(), "\"folder\"=\"\""), program.end());
    Settings again;
    again.load();
    EXPECT_EQ(again.folder, "/games/sc/maps/replays");
}

TEST_F(SettingsTest, TextsTheStoreCannotHoldAreSavedEmptyNotLeftAsTheyWere)
{
    const std::string program_key = "HKEY_LOCAL_MACHINE\\Software\\rodevedo";
    for (const char* line_break : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(testing::Message() << "line break of " << std::string(line_break).size() << " bytes");
        // Old values are in place first, so that an empty text afterwards proves a replacement,
        // not a value skipped with the old one kept.
        write_store("[" + program_key + "]\n\"recent_file\"=\"/old/last.rep\"\n\"folder\"=\"/old\"\n"
                    "\"recent_folder04\"=\"/old/4\"\n");
        Settings s;
        s.load();
        // The break sits in the middle, at the end and at the start in turn, and recent_folders[5]
        // has none: one text that cannot be stored must not stop the next from being saved.
        s.recent_file = std::string("/new/a") + line_break + "b.rep";
        s.folder = std::string("/new") + line_break;
        s.recent_folders[4] = std::string(line_break) + "/new/4";
        s.recent_folders[5] = "/new/5";
        s.save();

        const std::vector<std::string> lines = section_lines(program_key);
        for (const char* expected : {"\"recent_file\"=\"\"", "\"folder\"=\"\"", "\"recent_folder04\"=\"\"",
                                     "\"recent_folder05\"=\"/new/5\""})
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
        // Ten single values and ten recent folders make 20. A line feed that got into the file
        // would split a line and raise the count, as would an old line left beside its new one.
        EXPECT_EQ(lines.size(), 20u);
        Settings again;
        again.load();
        EXPECT_EQ(again.recent_file, "");
        EXPECT_EQ(again.recent_folders[4], "");
        EXPECT_EQ(again.recent_folders[5], "/new/5");
    }
}

TEST_F(SettingsTest, SessionLoadsAtItsStartAndSavesAtItsEnd)
{
    write_store("[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n\"show_apm\"=\"false\"\n");
    {
        // The constructor loads the store into the global settings and the destructor saves it, so
        // the inner block sets the moment of saving.
        SettingsSession session;
        EXPECT_FALSE(settings.show_apm);
        settings.show_apm = true;
        settings.recent_file = "/last.rep";
        // The file still has its one line: changes to the record reach it at the session's end,
        // not when they are made.
        EXPECT_EQ(section_lines("HKEY_LOCAL_MACHINE\\Software\\rodevedo"),
                  std::vector<std::string>{"\"show_apm\"=\"false\""});
    }
    Settings after;
    after.load();
    EXPECT_TRUE(after.show_apm);
    EXPECT_EQ(after.recent_file, "/last.rep");
}

}  // namespace
}  // namespace vantora
