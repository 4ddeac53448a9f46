/*
 * Runs ReplayCatalog::scan over real files in a temporary folder and checks the entries, counts,
 * progress and problems it leaves, then checks CatalogEntry::from_replay on single replays. A
 * Refresh (update false) starts from an empty catalogue and reads every listed file. An Update
 * keeps the entries, drops those whose file is gone and reads only listed files without an entry.
 * run_scan begins each call with fresh counts, so expected counts describe one scan, while the
 * catalogue carries over from one call to the next within a test.
 */
#include "store/replay_catalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "store/list_replay_files.h"
#include "store/scan_report.h"
#include "tests/support/existing_paths.h"
#include "tests/support/file_fixtures.h"
#include "tests/store/catalog_test_support.h"
#include "tests/support/replay_builder.h"
#include "tests/support/unprivileged_user.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::paths;
using test::Progress;
using test::race_protoss;
using test::race_terran;
using test::race_zerg;
using test::saved;

// Gives a replay a command section that is not empty. Without one, from_replay succeeds but lists
// no players, as HeaderOnlyReplayHasNoPlayers shows.
std::vector<std::uint8_t> some_commands() { return test::CommandBlocks().block(16, {0x00, 0x1A, 0x00}).bytes(); }

// A good replay with two players, catalogued as Alice 'T' and Bob 'Z'. The map name tells the
// files of a test apart, and the fixed default time makes a rewritten file give the same entry
// again.
test::ReplayBuilder game(std::string_view map, std::uint32_t time = 1000000000)
{
    test::ReplayBuilder builder;
    builder.map(map).creation_time(time).player(0, "Alice", race_terran).player(1, "Bob", race_zerg);
    builder.commands(some_commands());
    return builder;
}

// An entry with nothing but its path. It fills a catalogue without any replay being read, and it
// is also the state expected of an entry after from_replay has failed.
CatalogEntry entry_for(std::string path)
{
    CatalogEntry entry;
    entry.path = std::move(path);
    return entry;
}

// The callers create no folders first, so this relies on write_file to make missing parents and to
// replace a file already there.
void put(const fs::path& path, const test::ReplayBuilder& builder) { test::write_file(path, builder.str()); }

struct ScanResult {
    ScanCounts counts;
    std::vector<std::uint32_t> percents;
};

// The percents are collected through the callback in the order of its calls, so tests can compare
// the whole sequence. Problems are not asked for here; the test that needs them calls scan itself.
ScanResult run_scan(ReplayCatalog& catalog, const std::string& folder, bool recurse, bool update, unsigned jobs = 1)
{
    ScanResult result;
    Progress progress;
    catalog.scan(result.counts, folder, recurse, update, Progress::record, &progress, jobs);
    result.percents = progress.percents;
    return result;
}

// Leaves left_out unchecked; a test about a full catalogue compares it separately.
void expect_counts(const ScanCounts& counts, std::uint32_t appended, std::uint32_t removed, std::uint32_t corrupted)
{
    EXPECT_EQ(counts.appended, appended);
    EXPECT_EQ(counts.removed, removed);
    EXPECT_EQ(counts.corrupted, corrupted);
}

// A replay tree: three good replays at three depths, two damaged ones and a file of another kind.
class ScanTest : public ::testing::Test {
protected:
    // Must stay the first member: root, the three paths and the catalogue are all built from it,
    // and members are initialised in the order of their declaration.
    test::TempFolder temp;
    fs::path root = temp.path() / "replays";
    std::string a = (root / "a.rep").string();
    // The extension is in capitals, so finding this file shows that ".rep" is matched whatever its
    // letter case.
    std::string b = (root / "sub" / "b.REP").string();
    std::string c = (root / "sub" / "deeper" / "c.rep").string();

    void SetUp() override
    {
        // The codes 0x03 and 0x06 have to disappear and 0xB0 has to become UTF-8, which gives the
        // expected "Lost Temple°".
        put(a, game("\x03Lost\x06 Temple\xb0", 1108761883));  // 0xB0: a degree sign in code page 1252
        put(b, game("Python"));
        put(c, game("Blue Storm"));
        test::write_file(root / "bad.rep", "not a replay at all, but long enough to hold both prefixes");
        test::write_file(root / "sub" / "short.rep", "short");
        test::write_file(root / "notes.txt", "x");
    }

    // The data file lies beside the replay tree, not in it. GoogleTest builds a new fixture for
    // each test, so every test starts with an empty catalogue.
    ReplayCatalog catalog{temp.path() / "rodevedo.dat"};
};

TEST_F(ScanTest, RefreshReadsEveryReplayOfTheTree)
{
    // This entry must be gone after the Refresh, yet it does not count as removed, because a
    // Refresh discards the old entries without comparing them.
    catalog.insert(entry_for("/elsewhere/old.rep"));
    const ScanResult result = run_scan(catalog, root.string(), true, false);
    expect_counts(result.counts, 3, 0, 2);
    std::vector<std::string> expected{a, b, c};
    // The catalogue keeps its entries in CatalogPathLess order, not in the order of the listing,
    // so the expected paths are sorted the same way.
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
    // Damaged files move the progress on as well: five listed files give steps of 20. The sub
    // folder lists three, and whole-number division gives 100 / 3 = 33, 200 / 3 = 66 and then 100.
    EXPECT_EQ(run_scan(catalog, root.string(), true, false).percents, (std::vector<std::uint32_t>{20, 40, 60, 80, 100}));
    EXPECT_EQ(run_scan(catalog, (root / "sub").string(), true, false).percents, (std::vector<std::uint32_t>{33, 66, 100}));
    fs::create_directory(temp.path() / "empty");
    // The scan before left two entries, so an empty catalogue here shows that a Refresh clears it
    // even if the folder lists nothing or does not exist. With no files there is no callback
    // either, not even a final 100.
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
    // The two damaged files are counted again because they never got an entry, so each Update
    // finds them uncatalogued and reads them anew.
    expect_counts(run_scan(catalog, root.string(), true, true).counts, 0, 1, 2);
    EXPECT_EQ(catalog.find(b), nullptr);
    EXPECT_EQ(catalog.size(), 2u);

    fs::remove(c);
    // Here c is gone too, but a Refresh reports no removals: it rebuilds from what it finds, which
    // is a alone.
    expect_counts(run_scan(catalog, root.string(), true, false).counts, 1, 0, 2);
    EXPECT_EQ(paths(catalog), std::vector<std::string>{a});
}

TEST_F(ScanTest, UpdateReadsOnlyFilesNotCatalogued)
{
    run_scan(catalog, root.string(), true, false);
    // An Update goes by the path and not by the content, so the new map name of a must not reach
    // the catalogue.
    put(a, game("Changed"));
    put(root / "new.rep", game("New"));
    const ScanResult result = run_scan(catalog, root.string(), true, true);
    expect_counts(result.counts, 1, 0, 2);
    // Progress covers all six listed files, including the three that already have an entry and are
    // not read again.
    EXPECT_EQ(result.percents.size(), 6u);
    EXPECT_EQ(catalog.find(a)->map_name, "Lost Temple°");
    EXPECT_EQ(catalog.find((root / "new.rep").string())->map_name, "New");
}

TEST_F(ScanTest, UpdateOverASecondFolderKeepsTheFirstFoldersEntries)
{
    const fs::path second = temp.path() / "second";
    put(second / "d.rep", game("Second"));
    run_scan(catalog, root.string(), true, false);
    // The entries of the first folder lie outside the scanned one but their files still exist, so
    // they stay: 3 + 1 = 4.
    expect_counts(run_scan(catalog, second.string(), true, true).counts, 1, 0, 0);
    EXPECT_EQ(catalog.size(), 4u);

    fs::remove(a);  // gone from the first folder while the second is scanned
    // The trailing slash must not change the paths. If it did, d.rep would be found under a second
    // key and count as appended. The removal of a shows that an Update checks every entry's file,
    // not only those below the scanned folder.
    expect_counts(run_scan(catalog, second.string() + "/", true, true).counts, 0, 1, 0);
    EXPECT_EQ(catalog.find(a), nullptr);
    EXPECT_NE(catalog.find(b), nullptr);
    EXPECT_NE(catalog.find((second / "d.rep").string()), nullptr);
}

// Files whose names differ only in letter case are different replays on this file system; each
// keeps an entry of its own, in byte order next to the others.
TEST_F(ScanTest, PathsThatDifferInLetterCaseStayApart)
{
    const fs::path folder = temp.path() / "cases";
    put(folder / "Game.rep", game("First"));
    put(folder / "h.rep", game("Other"));
    run_scan(catalog, folder.string(), true, false);
    // Added after the first scan, so the Update has to tell it from the catalogued Game.rep. A key
    // that ignored letter case would give 0 appended.
    put(folder / "GAME.rep", game("Second"));

    expect_counts(run_scan(catalog, folder.string(), true, true).counts, 1, 0, 0);
    put(folder / "game.REP", game("Third"));
    // A Refresh reads all four again and counts each as appended, not just the new one.
    expect_counts(run_scan(catalog, folder.string(), true, false).counts, 4, 0, 0);
    const std::map<std::string, std::string> maps = {
        {"GAME.rep", "Second"}, {"Game.rep", "First"}, {"h.rep", "Other"}, {"game.REP", "Third"}};
    std::vector<std::string> expected;
    // The three names that are equal without case come before h.rep. Among them bytes decide: 'A'
    // (0x41) is below 'a' (0x61), so GAME.rep precedes Game.rep, and 'G' (0x47) is below 'g'
    // (0x67), so game.REP is last.
    for (const char* name : {"GAME.rep", "Game.rep", "game.REP", "h.rep"})
        expected.push_back((folder / name).string());
    EXPECT_EQ(paths(catalog), expected);
    for (const auto& [name, map] : maps) {
        SCOPED_TRACE(name);
        ASSERT_NE(catalog.find((folder / name).string()), nullptr);
        EXPECT_EQ(catalog.find((folder / name).string())->map_name, map);
    }

    // Only the file that is gone leaves, and all of them come back from the data file.
    fs::remove(folder / "Game.rep");
    expect_counts(run_scan(catalog, folder.string(), true, true).counts, 0, 1, 0);
    // Index 1 is Game.rep, the file just deleted.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(paths(catalog), expected);
    ReplayCatalog again(temp.path() / "again.dat");
    std::istringstream in(saved(catalog));
    ASSERT_TRUE(again.load(in));
    EXPECT_EQ(paths(again), expected);
}

// Without such pairs the order is the letter-case-blind one, so the data file of such a folder has
// the bytes it always had: the entries in the order of their paths with ASCII letters lowered.
TEST_F(ScanTest, WithoutCasePairsTheDataFileKeepsItsBytes)
{
    const fs::path folder = temp.path() / "mixed";
    // No two of these paths are equal once lowered, not even in zz and Zz, where the file names
    // differ. '[' (0x5B) and '_' (0x5F) lie between 'Z' and 'a', so they come before the letters
    // only if letters are lowered and not raised.
    const char* names[] = {"b.rep", "A.rep", "c.REP", "Ab.rep", "aa.rep", "_x.rep", "Z.rep",
                           "zz/Y.rep", "Zz/x.rep", "\xc3\xa9.rep", "E.rep", "[.rep"};
    for (const char* name : names)
        put(folder / name, game(name));
    run_scan(catalog, folder.string(), true, false);

    std::vector<std::string> expected;
    for (const char* name : names)
        expected.push_back((folder / name).string());
    // The order is worked out here without CatalogPathLess, so that a change to that comparison
    // makes the test fail instead of changing both sides.
    const auto lowered = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + ('a' - 'A'));
        return text;
    };
    std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
        const std::string x = lowered(a), y = lowered(b);
        // Compares unsigned bytes. Where char is signed, 0xC3, the first byte of é, would be
        // negative and sort before all ASCII characters instead of after them.
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
            return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
        });
    });
    std::ostringstream records;
    // The data file begins with the number of entries in two bytes, low byte first; twelve paths
    // give 0x0C 0x00. The high byte is fixed at 0, so the list of names has to stay below 256.
    const char count[2] = {static_cast<char>(expected.size()), 0};
    records.write(count, 2);
    for (const std::string& path : expected) {
        ASSERT_NE(catalog.find(path), nullptr) << path;
        ASSERT_TRUE(catalog.find(path)->write(records));
    }
    EXPECT_EQ(paths(catalog), expected);
    EXPECT_EQ(saved(catalog), records.str());
}

// A scan of a folder given relative to the current folder catalogues absolute paths, which open
// from wherever the program runs next.
TEST_F(ScanTest, RelativeFoldersGiveAbsolutePaths)
{
    std::vector<std::string> expected{a, b, c};
    std::sort(expected.begin(), expected.end(), CatalogPathLess());
    const fs::path before = fs::current_path();
    // Each case names the same tree, so each must give the same three paths. An empty folder
    // stands for the current one, and "." parts and trailing slashes of a relative folder leave no
    // trace.
    const struct {
        fs::path current;
        std::string folder;
    } cases[] = {
        {temp.path(), "replays"},
        {temp.path(), "replays/"},
        {temp.path(), "./replays/."},
        {root, "."},
        {root, ""},
        {root / "sub", ".."},
        {temp.path(), root.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current.string() + " + " + c.folder);
        fs::current_path(c.current);
        run_scan(catalog, c.folder, true, false);
        // The current folder belongs to the whole process, so it is put back right after the scan,
        // before the next case or another test can depend on it.
        fs::current_path(before);
        std::vector<std::string> found = paths(catalog);
        // Cuts the seven characters "/sub/.." so that "replays/sub/../a.rep" becomes
        // "replays/a.rep". The part cut is common to all the paths, so their order does not
        // change.
        if (c.folder == "..") {
            // ".." stays as given: a link may lie before it.
            for (std::string& path : found)
                path.replace(path.find("/sub/.."), 7, "");
        }
        EXPECT_EQ(found, expected);
    }

    // An absolute folder is taken as given, so that the paths of an earlier scan stay the same keys.
    run_scan(catalog, temp / "./replays", false, false);
    // The "./" survives, unlike in the relative case above. Without sub-folders only a.rep is
    // found.
    EXPECT_EQ(paths(catalog), std::vector<std::string>{temp / "./replays/a.rep"});
}

// A pipe named like a replay is no replay, and reading one would wait for a writer for ever.
TEST_F(ScanTest, PipesAreNotRead)
{
    const fs::path pipe = root / "sub" / "pipe.rep";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // The scan runs on a thread of its own so that this one can stop waiting after 20 seconds and
    // report a failure instead of hanging.
    auto scan = std::async(std::launch::async, [&] { return run_scan(catalog, root.string(), true, false); });
    if (scan.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
        // Lets a read that waits on the pipe end, so that the test can.
        const int writer = ::open(pipe.c_str(), O_WRONLY);
        ::close(writer);
        // The task uses the catalogue and the root by reference, so it has to end before the test
        // returns.
        scan.wait();
        FAIL() << "the scan waited on the pipe";
    }
    const ScanResult result = scan.get();
    // The pipe is left out of the listing altogether: it is not counted as corrupted and adds no
    // sixth progress step.
    expect_counts(result.counts, 3, 0, 2);
    EXPECT_EQ(result.percents.size(), 5u);
    EXPECT_EQ(catalog.find(pipe.string()), nullptr);
}

// What a scan could not read comes with the reason: each damaged replay with its load error, each
// folder that could not be listed with the system's; the counts stay as they were.
TEST_F(ScanTest, ProblemsNameEveryDamagedFileAndUnreadableFolder)
{
    if (!test::UnprivilegedUser::can_reach(temp.path()))
        GTEST_SKIP() << "an ordinary user cannot reach " << temp.path() << ", so no folder can be made unreadable here";
    put(root / "locked" / "hidden.rep", game("Hidden"));
    test::write_file(root / "locked" / "also bad.rep", "x");
    test::UnprivilegedUser::open_to_everyone(temp.path());
    // Listing a folder needs read permission, which nobody has now. This follows open_to_everyone
    // so that the restriction is the one in force during the scan.
    fs::permissions(root / "locked", fs::perms::owner_write | fs::perms::owner_exec);
    ReplayCatalog unprivileged(temp.path() / "nobody" / "rodevedo.dat");

    for (const unsigned jobs : {1u, 4u}) {
        SCOPED_TRACE(jobs);
        ScanCounts counts;
        ScanProblems problems;
        {
            // Lives only in this inner block, around the scan, so the checks and the later file
            // work run outside its scope.
            const test::UnprivilegedUser user;
            unprivileged.scan(counts, root.string(), true, false, nullptr, nullptr, jobs, &problems);
        }
        expect_counts(counts, 3, 0, 2);
        std::vector<ScanProblems::DamagedFile> damaged = problems.damaged_files;
        // Sorted by path, so that this comparison does not depend on the order of the listing; the
        // order itself is checked below. Neither file in the locked folder may appear among the
        // damaged ones.
        std::sort(damaged.begin(), damaged.end(), [](const auto& x, const auto& y) { return x.path < y.path; });
        EXPECT_EQ(damaged, (std::vector<ScanProblems::DamagedFile>{{root / "bad.rep", "Corrupted file"},
                                                                    {root / "sub/short.rep", "fread() failed"}}));
        EXPECT_EQ(problems.unreadable_folders,
                  (std::vector<UnreadableFolder>{{root / "locked", std::make_error_code(std::errc::permission_denied)}}));
    }

    // The damaged files in the order the scan met them, which is the listing's.
    std::vector<std::string> listed;
    list_replay_files(root.string(), true, listed);
    ScanCounts counts;
    ScanProblems problems;
    // Runs outside the scope of the unprivileged user and expects the locked folder to be listed
    // as well, so "also bad.rep" joins the damaged files.
    catalog.scan(counts, root.string(), true, false, nullptr, nullptr, 1, &problems);
    std::vector<std::string> damaged_order;
    for (const auto& file : problems.damaged_files)
        damaged_order.push_back(file.path);
    // A Refresh gives each good file an entry, so what remains of the listing are the damaged
    // files, still in listing order.
    std::erase_if(listed, [&](const std::string& path) { return catalog.find(path) != nullptr; });
    EXPECT_EQ(damaged_order, listed);
    EXPECT_TRUE(problems.unreadable_folders.empty());
    // Gives the owner read permission back, without which an ordinary user could not list the
    // folder to empty it.
    fs::permissions(root / "locked", fs::perms::owner_all);
}

// The data file holds at most 65535 entries, and so does the catalogue: the files a scan finds
// beyond them are not read, are counted apart, and an Update does not count them as appended again.
TEST_F(ScanTest, AFullCatalogueLeavesTheRestOutAndSaysSo)
{
    // Fills all places but one: 65534 paths that lead to the same file, kept/x.rep. They have to
    // exist, since an Update would otherwise drop the entries and make room.
    const std::vector<std::string> kept = test::existing_paths(temp.path() / "kept", ReplayCatalog::max_file_entries - 1);
    std::vector<std::string> listed;
    list_replay_files(root.string(), true, listed);
    // The first good replay of the listing takes the one free place. The file system decides the
    // listing order, so the expected counts are derived from it and not fixed.
    const auto first_good = std::find_if(listed.begin(), listed.end(),
                                         [&](const std::string& path) { return path == a || path == b || path == c; });
    ASSERT_NE(first_good, listed.end());
    // Damaged files before that replay are read and counted while there is still room; everything
    // after it is left out unread, good or damaged. For the order bad, a, b, short, c this gives 1
    // corrupted and 3 left out.
    const auto damaged_before = static_cast<std::uint32_t>(first_good - listed.begin());
    const auto after = static_cast<std::uint32_t>(listed.end() - first_good - 1);

    for (const unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        catalog.clear();
        for (const std::string& path : kept)
            ASSERT_TRUE(catalog.insert(entry_for(path)));
        // Has to be an Update, as a Refresh would discard the entries that fill the catalogue.
        // With three threads, a file read ahead of its turn must not alter the counts.
        const ScanCounts first = run_scan(catalog, root.string(), true, true, jobs).counts;
        expect_counts(first, 1, 0, damaged_before);
        EXPECT_EQ(first.left_out, after);
        EXPECT_TRUE(catalog.full());
        EXPECT_NE(catalog.find(*first_good), nullptr);
        EXPECT_NE(scan_report_text(first).find("\nOnly the first 65535 replays could be kept in the catalogue"),
                  std::string::npos);

        // Now the catalogue is full from the start, so not even the damaged files are read. Of the
        // five listed files four are left out; the fifth already has its entry.
        const ScanCounts again = run_scan(catalog, root.string(), true, true, jobs).counts;
        expect_counts(again, 0, 0, 0);
        EXPECT_EQ(again.left_out, listed.size() - 1);
        EXPECT_EQ(catalog.size(), ReplayCatalog::max_file_entries);
    }
    EXPECT_FALSE(catalog.insert(entry_for(temp / "one more.rep")));

    ReplayCatalog reloaded(temp.path() / "reloaded.dat");
    std::istringstream in(saved(catalog));
    ASSERT_TRUE(reloaded.load(in));
    // 65535 is the largest number the two-byte count at the start of the data file can hold, so
    // the full catalogue must come back whole.
    EXPECT_EQ(reloaded.size(), ReplayCatalog::max_file_entries);

    // Room again after a file has gone: the next Update fills it.
    fs::remove(temp.path() / "kept" / "x.rep");
    // One deleted file takes all 65534 entries with it. They have to leave before the new files
    // are considered, or there would be no room for the two remaining good replays. Both damaged
    // files are read this time, wherever they are listed.
    const ScanCounts emptied = run_scan(catalog, root.string(), true, true).counts;
    expect_counts(emptied, 2, ReplayCatalog::max_file_entries - 1, 2);
    EXPECT_EQ(emptied.left_out, 0u);
}

TEST_F(ScanTest, SeveralThreadsGiveTheSameCatalogueCountsAndProgress)
{
    // Spreads 24 replays over three folders, each with its own map name and time, so that results
    // stored under the wrong path would change the saved bytes.
    for (int i = 0; i < 24; ++i)
        put(root / ("more" + std::to_string(i % 3)) / ("g" + std::to_string(i) + ".rep"), game("Map " + std::to_string(i), i));
    // Gets an entry of its own beside a.rep, which makes 3 + 24 + 1 = 28 appended. The cut-off
    // replay below brings the damaged files to three.
    put(root / "A.REP", game("Same key as a.rep"));
    test::write_file(root / "more1" / "broken.rep", game("x").str().substr(0, 60));

    // Two new files whose names differ in letter case only: two replays, the one listed first good,
    // the other damaged.
    const auto add_late_files = [&] {
        // The Update then has one file to remove, two to append (late.rep and the good one of the
        // pair) and four damaged ones, three of them old.
        fs::remove(c);
        put(root / "more2" / "late.rep", game("Late"));
        // Both files are created empty first, because their order in the folder is known only once
        // they exist. After that the first is made good and the second damaged.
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
    expect_counts(refresh.counts, 28, 0, 3);
    expect_counts(update.counts, 2, 1, 4);

    // 100 threads are more than there are files to share out: a Refresh lists 31 and the Update
    // 33.
    for (const unsigned jobs : {2u, 3u, 8u, 100u}) {
        SCOPED_TRACE(jobs);
        // Each round needs the tree as it was for the reference Refresh, and both the reference
        // run and the round before leave the late files in place.
        undo_late_files();
        ReplayCatalog parallel(temp.path() / "parallel.dat");
        const ScanResult parallel_refresh = run_scan(parallel, root.string(), true, false, jobs);
        add_late_files();
        const ScanResult parallel_update = run_scan(parallel, root.string(), true, true, jobs);

        for (const auto& [one, several] : {std::pair{refresh, parallel_refresh}, std::pair{update, parallel_update}}) {
            expect_counts(several.counts, one.counts.appended, one.counts.removed, one.counts.corrupted);
            // The order of the calls counts too: even with several threads the percentages must
            // arrive in the single-threaded sequence.
            EXPECT_EQ(several.percents, one.percents);
        }
        // Equal bytes mean the same entries with the same contents in the same order, whichever
        // thread finished first.
        EXPECT_EQ(saved(parallel), saved(reference));
    }
}

TEST(CatalogEntryFromReplay, TakesMapTimeAndListedPlayersInSlotOrder)
{
    test::TempFolder temp;
    test::ReplayBuilder builder;
    // The time has its top bit set, so reading it as a signed number would show. The codes at both
    // ends of the map name have to go.
    builder.map("\x01Map\x07").creation_time(0x80000001).commands(some_commands());
    builder.player(1, std::string("\x03Zed\xe9", 5), race_zerg);
    builder.player(2, "Terry", race_terran);
    builder.player(4, "Pat", race_protoss);
    // A race value that is none of the three named ones; it is expected as 'R'.
    builder.player(5, "Rand", 7);
    // Kind decides whether a slot is listed: kind 1 is, kind 0 in slot 7 is not, although that
    // slot has a name and a race.
    builder.slot(6, {.player_id = 6, .kind = 1, .race = race_protoss, .name = "Kind one"});
    builder.slot(7, {.player_id = 7, .kind = 0, .race = race_terran, .name = "Empty slot"});
    // Set last but expected first, because the players follow the slot numbers and not the order
    // of these calls.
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
    // Nine characters of three bytes make 27 bytes. The limit of 24 leaves exactly eight whole
    // characters.
    for (int i = 0; i < 9; ++i)
        long_name += hangul;
    // 0xFF cannot occur in UTF-8, so it is dropped along with the leading code, while the Hangul
    // character stays.
    builder.format(test::FileFormat::v1_18).map("\x03" + hangul + "\xFF Map").commands(some_commands());
    // A lone 0x80 is not valid UTF-8 and has to go. Read as code page 1252, as in a classic
    // replay, it would become a euro sign.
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
    // Replaces the commands set by game(). Alice and Bob are still in their slots, but without
    // commands from_replay leaves the players empty and still returns true.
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
    // Sets the command size to 5000 although the replay holds just one small block of commands,
    // which makes loading fail.
    damaged.command_size(5000);
    put(temp.path() / "damaged.rep", damaged);
    // Three ways to fail: a damaged file, a path that does not exist and a folder in place of a
    // file.
    for (const std::string& path : {temp / "damaged.rep", temp / "missing.rep", temp.path().string()}) {
        SCOPED_TRACE(path);
        CatalogEntry entry;
        // Old values are put in first, so that the comparison below fails if from_replay returns
        // early and leaves any of them.
        entry.map_name = "stale";
        entry.creation_time = 5;
        entry.players.emplace_back("stale", 'Z');
        EXPECT_FALSE(entry.from_replay(path));
        // Even on failure the path is set to the one asked for, while the map name, time and
        // players are back at their defaults.
        EXPECT_EQ(entry, entry_for(path));
    }
}

}  // namespace
}  // namespace vantora
