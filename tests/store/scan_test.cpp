#include "store/replay_catalog.h"

#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/file_fixtures.h"
#include "tests/store/catalog_test_support.h"
#include "tests/support/replay_builder.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::paths;
using test::Progress;
using test::race_protoss;
using test::race_terran;
using test::race_zerg;
using test::saved;

std::vector<std::uint8_t> some_commands() { return test::CommandBlocks().block(16, {0x00, 0x1A, 0x00}).bytes(); }

test::ReplayBuilder game(std::string_view map, std::uint32_t time = 1000000000)
{
    test::ReplayBuilder builder;
    builder.map(map).creation_time(time).player(0, "Alice", race_terran).player(1, "Bob", race_zerg);
    builder.commands(some_commands());
    return builder;
}

CatalogEntry entry_for(std::string path)
{
    CatalogEntry entry;
    entry.path = std::move(path);
    return entry;
}

void put(const fs::path& path, const test::ReplayBuilder& builder) { test::write_file(path, builder.str()); }

struct ScanResult {
    ScanCounts counts;
    std::vector<std::uint32_t> percents;
};

ScanResult run_scan(ReplayCatalog& catalog, const std::string& folder, bool recurse, bool update, unsigned jobs = 1)
{
    ScanResult result;
    Progress progress;
    catalog.scan(result.counts, folder, recurse, update, Progress::record, &progress, jobs);
    result.percents = progress.percents;
    return result;
}

void expect_counts(const ScanCounts& counts, std::uint32_t appended, std::uint32_t removed, std::uint32_t corrupted)
{
    EXPECT_EQ(counts.appended, appended);
    EXPECT_EQ(counts.removed, removed);
    EXPECT_EQ(counts.corrupted, corrupted);
}

// A replay tree: three good replays at three depths, two damaged ones and a file of another kind.
class ScanTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    fs::path root = temp.path() / "replays";
    std::string a = (root / "a.rep").string();
    std::string b = (root / "sub" / "b.REP").string();
    std::string c = (root / "sub" / "deeper" / "c.rep").string();

    void SetUp() override
    {
        put(a, game("\x03Lost\x06 Temple\xb0", 1108761883));  // 0xB0: a degree sign in code page 1252
        put(b, game("Python"));
        put(c, game("Blue Storm"));
        test::write_file(root / "bad.rep", "not a replay at all, but long enough to hold both prefixes");
        test::write_file(root / "sub" / "short.rep", "short");
        test::write_file(root / "notes.txt", "x");
    }

    ReplayCatalog catalog{temp.path() / "rodevedo.dat"};
};

TEST_F(ScanTest, RefreshReadsEveryReplayOfTheTree)
{
    catalog.insert(entry_for("/elsewhere/old.rep"));
    const ScanResult result = run_scan(catalog, root.string(), true, false);
    expect_counts(result.counts, 3, 0, 2);
    std::vector<std::string> expected{a, b, c};
    std::sort(expected.begin(), expected.end(), CatalogPathLess());
    EXPECT_EQ(paths(catalog), expected);

    const CatalogEntry& entry = *catalog.find(a);
    EXPECT_EQ(entry.map_name, "Lost Temple°");
    EXPECT_EQ(entry.creation_time, 1108761883u);
    EXPECT_EQ(entry.players, (std::vector<CatalogPlayer>{CatalogPlayer("Alice", 'T'), CatalogPlayer("Bob", 'Z')}));
}

TEST_F(ScanTest, RefreshWithoutSubFoldersReadsTheTopFolderOnly)
{
    const ScanResult result = run_scan(catalog, root.string(), false, false);
    expect_counts(result.counts, 1, 0, 1);
    EXPECT_EQ(paths(catalog), std::vector<std::string>{a});
}

TEST_F(ScanTest, ProgressIsCalledAfterEachListedFile)
{
    EXPECT_EQ(run_scan(catalog, root.string(), true, false).percents, (std::vector<std::uint32_t>{20, 40, 60, 80, 100}));
    EXPECT_EQ(run_scan(catalog, (root / "sub").string(), true, false).percents, (std::vector<std::uint32_t>{33, 66, 100}));
    fs::create_directory(temp.path() / "empty");
    for (const fs::path& folder : {temp.path() / "empty", temp.path() / "missing"}) {
        SCOPED_TRACE(folder);
        const ScanResult result = run_scan(catalog, folder.string(), true, false);
        EXPECT_TRUE(result.percents.empty());
        expect_counts(result.counts, 0, 0, 0);
        EXPECT_TRUE(catalog.empty());
    }
    ScanCounts counts;
    catalog.scan(counts, root.string(), true, false, nullptr, nullptr);  // no callback at all
    expect_counts(counts, 3, 0, 2);
}

TEST_F(ScanTest, DeletedFilesCountAsRemovedOnlyByUpdate)
{
    run_scan(catalog, root.string(), true, false);
    fs::remove(b);
    expect_counts(run_scan(catalog, root.string(), true, true).counts, 0, 1, 2);
    EXPECT_EQ(catalog.find(b), nullptr);
    EXPECT_EQ(catalog.size(), 2u);

    fs::remove(c);
    expect_counts(run_scan(catalog, root.string(), true, false).counts, 1, 0, 2);
    EXPECT_EQ(paths(catalog), std::vector<std::string>{a});
}

TEST_F(ScanTest, UpdateReadsOnlyFilesNotCatalogued)
{
    run_scan(catalog, root.string(), true, false);
    put(a, game("Changed"));
    put(root / "new.rep", game("New"));
    const ScanResult result = run_scan(catalog, root.string(), true, true);
    expect_counts(result.counts, 1, 0, 2);
    EXPECT_EQ(result.percents.size(), 6u);
    EXPECT_EQ(catalog.find(a)->map_name, "Lost Temple°");
    EXPECT_EQ(catalog.find((root / "new.rep").string())->map_name, "New");
}

TEST_F(ScanTest, UpdateOverASecondFolderKeepsTheFirstFoldersEntries)
{
    const fs::path second = temp.path() / "second";
    put(second / "d.rep", game("Second"));
    run_scan(catalog, root.string(), true, false);
    expect_counts(run_scan(catalog, second.string(), true, true).counts, 1, 0, 0);
    EXPECT_EQ(catalog.size(), 4u);

    fs::remove(a);  // gone from the first folder while the second is scanned
    expect_counts(run_scan(catalog, second.string() + "/", true, true).counts, 0, 1, 0);
    EXPECT_EQ(catalog.find(a), nullptr);
    EXPECT_NE(catalog.find(b), nullptr);
    EXPECT_NE(catalog.find((second / "d.rep").string()), nullptr);
}

TEST_F(ScanTest, PathsThatDifferInLetterCaseShareOneEntry)
{
    const fs::path folder = temp.path() / "cases";
    put(folder / "Game.rep", game("First"));
    run_scan(catalog, folder.string(), true, false);
    put(folder / "GAME.rep", game("Second"));  // another file here, the same key for the catalogue

    expect_counts(run_scan(catalog, folder.string(), true, true).counts, 0, 0, 0);
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog.begin()->map_name, "First");

    // A refresh reads both; the one listed first keeps the key and only it counts as appended.
    expect_counts(run_scan(catalog, folder.string(), true, false).counts, 1, 0, 0);
    ASSERT_EQ(catalog.size(), 1u);
    const std::string first_listed = test::folder_names(folder).front();
    EXPECT_EQ(catalog.begin()->path, (folder / first_listed).string());
}

TEST_F(ScanTest, SeveralThreadsGiveTheSameCatalogueCountsAndProgress)
{
    for (int i = 0; i < 24; ++i)
        put(root / ("more" + std::to_string(i % 3)) / ("g" + std::to_string(i) + ".rep"), game("Map " + std::to_string(i), i));
    put(root / "A.REP", game("Same key as a.rep"));
    test::write_file(root / "more1" / "broken.rep", game("x").str().substr(0, 60));

    // Two new files with one key for the update: the one listed first is good, the other is
    // damaged and must not be read once the first took the key.
    const auto add_late_files = [&] {
        fs::remove(c);
        put(root / "more2" / "late.rep", game("Late"));
        test::write_file(root / "pair" / "New.rep", "");
        test::write_file(root / "pair" / "NEW.rep", "");
        const std::vector<std::string> order = test::folder_names(root / "pair");
        put(root / "pair" / order[0], game("New"));
        test::write_file(root / "pair" / order[1], "damaged");
    };
    const auto undo_late_files = [&] {
        put(c, game("Blue Storm"));
        fs::remove(root / "more2" / "late.rep");
        fs::remove_all(root / "pair");
    };

    ReplayCatalog reference(temp.path() / "reference.dat");
    const ScanResult refresh = run_scan(reference, root.string(), true, false, 1);
    add_late_files();
    const ScanResult update = run_scan(reference, root.string(), true, true, 1);
    EXPECT_EQ(refresh.counts.corrupted, 3u);
    expect_counts(update.counts, 2, 1, 3);

    for (const unsigned jobs : {2u, 3u, 8u, 100u}) {
        SCOPED_TRACE(jobs);
        undo_late_files();
        ReplayCatalog parallel(temp.path() / "parallel.dat");
        const ScanResult parallel_refresh = run_scan(parallel, root.string(), true, false, jobs);
        add_late_files();
        const ScanResult parallel_update = run_scan(parallel, root.string(), true, true, jobs);

        for (const auto& [one, several] : {std::pair{refresh, parallel_refresh}, std::pair{update, parallel_update}}) {
            expect_counts(several.counts, one.counts.appended, one.counts.removed, one.counts.corrupted);
            EXPECT_EQ(several.percents, one.percents);
        }
        EXPECT_EQ(saved(parallel), saved(reference));
    }
}

TEST(CatalogEntryFromReplay, TakesMapTimeAndListedPlayersInSlotOrder)
{
    test::TempFolder temp;
    test::ReplayBuilder builder;
    builder.map("\x01Map\x07").creation_time(0x80000001).commands(some_commands());
    builder.player(1, std::string("\x03Zed\xe9", 5), race_zerg);
    builder.player(2, "Terry", race_terran);
    builder.player(4, "Pat", race_protoss);
    builder.player(5, "Rand", 7);
    builder.slot(6, {.player_id = 6, .kind = 1, .race = race_protoss, .name = "Kind one"});
    builder.slot(7, {.player_id = 7, .kind = 0, .race = race_terran, .name = "Empty slot"});
    builder.player(0, std::string(25, 'L'), race_terran);
    put(temp.path() / "r.rep", builder);

    CatalogEntry entry;
    ASSERT_TRUE(entry.from_replay(temp / "r.rep"));
    EXPECT_EQ(entry.path, temp / "r.rep");
    EXPECT_EQ(entry.map_name, "Map");
    EXPECT_EQ(entry.creation_time, 0x80000001u);
    const std::vector<CatalogPlayer> expected{
        CatalogPlayer(std::string(24, 'L'), 'T'),  // 25 characters: cut after the 24th
        CatalogPlayer("Zedé", 'Z'),  // the codes go, 0xE9 is é in code page 1252
        CatalogPlayer("Terry", 'T'),
        CatalogPlayer("Pat", 'P'),
        CatalogPlayer("Rand", 'R'),
        CatalogPlayer("Kind one", 'P'),
    };
    EXPECT_EQ(entry.players, expected);
}

// A newer replay is catalogued like a classic one, with its UTF-8 texts cleaned and its names from
// the names section, cut to 24 bytes on a character boundary.
TEST(CatalogEntryFromReplay, NewerReplayKeepsItsCharacters)
{
    test::TempFolder temp;
    test::ReplayBuilder builder;
    const std::string hangul = "\xEB\xB0\x95";
    std::string long_name;
    for (int i = 0; i < 9; ++i)
        long_name += hangul;
    builder.format(test::FileFormat::v1_18).map("\x03" + hangul + "\xFF Map").commands(some_commands());
    builder.player(0, long_name, race_zerg).player(1, "Terry\x80", race_terran);
    put(temp.path() / "n.rep", builder);

    CatalogEntry entry;
    ASSERT_TRUE(entry.from_replay(temp / "n.rep"));
    EXPECT_EQ(entry.map_name, hangul + " Map");
    const std::vector<CatalogPlayer> expected{CatalogPlayer(long_name.substr(0, 24), 'Z'), CatalogPlayer("Terry", 'T')};
    EXPECT_EQ(entry.players, expected);
    EXPECT_EQ(entry.players[0].name_text(), long_name.substr(0, 24));
}

TEST(CatalogEntryFromReplay, HeaderOnlyReplayHasNoPlayers)
{
    test::TempFolder temp;
    test::ReplayBuilder builder = game("Header only");
    builder.commands({});
    put(temp.path() / "h.rep", builder);
    CatalogEntry entry;
    ASSERT_TRUE(entry.from_replay(temp / "h.rep"));
    EXPECT_EQ(entry.map_name, "Header only");
    EXPECT_TRUE(entry.players.empty());
}

TEST(CatalogEntryFromReplay, UnreadableReplayClearsTheEntry)
{
    test::TempFolder temp;
    test::ReplayBuilder damaged = game("Damaged");
    damaged.command_size(5000);
    put(temp.path() / "damaged.rep", damaged);
    for (const std::string& path : {temp / "damaged.rep", temp / "missing.rep", temp.path().string()}) {
        SCOPED_TRACE(path);
        CatalogEntry entry;
        entry.map_name = "stale";
        entry.creation_time = 5;
        entry.players.emplace_back("stale", 'Z');
        EXPECT_FALSE(entry.from_replay(path));
        EXPECT_EQ(entry, entry_for(path));
    }
}

}  // namespace
}  // namespace vantora
