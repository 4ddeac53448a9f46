/*
 * Follows one replay file through a catalogue and a library that have both read it. The file is
 * then changed, `changed_catalog_files` compares the two stores with the disk, and
 * `reread_entries` brings the catalogue up to date for the paths it is handed. A second file,
 * known to the catalogue alone, must come through untouched. The order matters: both stores have
 * to read the folder before the change is made.
 */
#include "store/changed_entries.h"

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/file_fixtures.h"
#include "tests/support/library_fixtures.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::fixture_game;

// The second player and the time are fixed, so two games differ just by map and first player.
std::string game(const std::string& map, const std::string& player)
{
    return fixture_game({{player, test::race_terran}, {"Other", test::race_zerg}}, map, 1100000000).str();
}

// Files written in quick succession can get the same time stamp; an hour's step makes the
// difference certain.
void touch_later(const fs::path& path) { fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1)); }

// After the catalogue and the library have both read the folder, one file is changed; the
// catalogue then holds, for that file, what the functions leave.
TEST(ChangedEntriesTest, OnlyFilesChangedSinceTheLibraryReadThemAreReadAgain)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        bool changed;
        const char* map;  // of the file's entry afterwards; nullptr when it has none
    };
    // A damaged file is reported and its entry goes on the re-read. A file that is gone is not
    // reported, so its old entry stays.
    const Case cases[] = {
        {"untouched", [](const fs::path&) {}, false, "Old"},
        {"written over with another game",
         [](const fs::path& p) {
             test::write_file(p, game("New", "Someone"));
             touch_later(p);
         },
         true, "New"},
        {"only its time changed", touch_later, true, "Old"},
        {"now damaged", [](const fs::path& p) { test::write_file(p, "short"); }, true, nullptr},
        {"gone", [](const fs::path& p) { fs::remove(p); }, false, "Old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder temp;
        const fs::path file = temp.path() / "replays" / "LastReplay.rep";
        const fs::path unread = temp.path() / "replays" / "later.rep";
        test::write_file(file, game("Old", "Ann"));
        ReplayCatalog catalog(temp.path() / "catalog.dat");
        ScanCounts counts;
        catalog.scan(counts, (temp.path() / "replays").string(), true, false, nullptr, nullptr);
        ReplayLibrary library(temp.path() / "library.db");
        library.update({(temp.path() / "replays").string()}, true, 1);
        // A catalogued file the library never read is not the library's to judge.
        test::write_file(unread, game("Unread", "Bo"));
        // The map name differs from the "Unread" in the file itself, so a re-read by mistake would
        // show.
        ASSERT_TRUE(catalog.insert(CatalogEntry{unread.string(), "Stale", 1, {}}));

        c.change(file);
        const std::vector<std::string> changed = changed_catalog_files(catalog, library);
        // The whole list is compared, so `later.rep` turning up in it fails too.
        EXPECT_EQ(changed, c.changed ? std::vector<std::string>{file.string()} : std::vector<std::string>{});
        reread_entries(catalog, changed);
        // Looked up after the re-read, which may have removed the entry.
        const CatalogEntry* entry = catalog.find(file.string());
        if (c.map == nullptr) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->map_name, c.map);
        }
        EXPECT_EQ(catalog.find(unread.string())->map_name, "Stale");
    }
}

}  // namespace
}  // namespace vantora
