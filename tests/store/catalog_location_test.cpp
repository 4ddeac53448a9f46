#include "store/catalog_location.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "store/replay_catalog.h"
#include "tests/support/file_fixtures.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;

TEST(CatalogLocation, BesideAWritableProgramElseInTheDataFolder)
{
    test::TempFolder scratch;
    const fs::path data = scratch.path() / "data" / "rodevedo";
    // Making a file in /proc fails for every user, root too, as in a folder the user cannot write.
    const struct {
        const char* name;
        fs::path program;
        fs::path data;
        fs::path expected;
    } cases[] = {
        {"writable program folder", scratch.path(), data, scratch.path() / "rodevedo.dat"},
        {"program folder not writable", "/proc", data, data / "rodevedo.dat"},
        {"program folder gone", scratch.path() / "missing", data, data / "rodevedo.dat"},
        {"program folder unknown", fs::path(), data, data / "rodevedo.dat"},
        {"no data folder", "/proc", fs::path(), fs::path("/proc") / "rodevedo.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(catalog_location(c.program, c.data), c.expected);
    }
    // The trial file is gone again.
    EXPECT_EQ(test::folder_names(scratch.path()), std::vector<std::string>{});
}

TEST(CatalogLocation, DataFolderFollowsXdgDataHomeThenHome)
{
    const struct {
        const char* name;
        std::optional<std::string> data_home;
        std::optional<std::string> home;
        fs::path expected;
    } cases[] = {
        {"XDG_DATA_HOME", "/x/data", "/home/u", "/x/data/rodevedo"},
        {"default below HOME", std::nullopt, "/home/u", "/home/u/.local/share/rodevedo"},
        {"a relative XDG_DATA_HOME is ignored", "rel", "/home/u", "/home/u/.local/share/rodevedo"},
        {"neither", std::nullopt, std::nullopt, fs::path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(user_data_folder(), c.expected);
    }
}

// The whole road: a catalogue at the location a read-only program folder gives is kept across runs,
// its folder made on the first save.
TEST(CatalogLocation, CatalogueInANewDataFolderIsSaved)
{
    test::TempFolder scratch;
    const fs::path file = catalog_location("/proc", scratch.path() / "share" / "rodevedo");
    {
        ReplayCatalog catalog(file);
        CatalogEntry entry;
        entry.path = "/r/a.rep";
        entry.map_name = "Map";
        catalog.insert(entry);
    }
    ReplayCatalog again(file);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.begin()->path, "/r/a.rep");
}

}  // namespace
}  // namespace vantora
