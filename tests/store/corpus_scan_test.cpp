/*
 * Runs the catalogue's scan over a folder of real replays. One test lists the files on its own and
 * expects an entry for each, then scans again and expects no work. The other scans with one, two
 * and four jobs and expects the same saved bytes, progress and counts. Both are skipped when the
 * folders of real replays are not there.
 */
#include "store/replay_catalog.h"

#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/file_fixtures.h"
#include "tests/store/catalog_test_support.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::Progress;

// The path comes from the build as a macro.
const fs::path replays_dir = VANTORA_REPLAYS_DIR;

// A count made without the catalogue, to hold its result against. The extension is compared
// exactly, so a file ending in `.REP` is left out here. The iterator throws if the folder is
// missing, which `SetUp` has ruled out.
std::vector<std::string> replay_files(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".rep")
            files.push_back(entry.path().string());
    return files;
}

class CorpusScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in `SetUp` keeps the test body from running.
        if (!fs::is_directory(replays_dir / "legacy") || !fs::is_directory(replays_dir / "modern"))
            GTEST_SKIP() << "no real replays at " << replays_dir << " (legacy/ and modern/)";
    }
    test::TempFolder temp;
};

TEST_F(CorpusScanTest, RefreshFindsEveryClassicAndNewerReplay)
{
    const std::vector<std::string> classic = replay_files(replays_dir / "legacy");
    const std::vector<std::string> newer = replay_files(replays_dir / "modern");
    // With empty folders the comparisons below would pass without testing anything.
    ASSERT_FALSE(classic.empty());
    ASSERT_FALSE(newer.empty());

    ReplayCatalog catalog(temp.path() / "rodevedo.dat");
    ScanCounts counts;
    catalog.scan(counts, replays_dir.string(), true, false, nullptr, nullptr);
    // With 3 classic and 2 newer files this must be 5, so a replay lying beside the two folders
    // would break the sum.
    EXPECT_EQ(counts.appended, classic.size() + newer.size());
    EXPECT_EQ(counts.corrupted, 0u);
    EXPECT_EQ(counts.removed, 0u);
    ASSERT_EQ(catalog.size(), classic.size() + newer.size());
    for (const std::string& path : classic)
        EXPECT_NE(catalog.find(path), nullptr) << path;
    for (const std::string& path : newer)
        EXPECT_NE(catalog.find(path), nullptr) << path;
    for (const CatalogEntry& entry : catalog) {
        SCOPED_TRACE(entry.path);
        EXPECT_FALSE(entry.players.empty());
        EXPECT_FALSE(entry.map_name.empty());
        for (const CatalogPlayer& player : entry.players) {
            EXPECT_NE(std::string_view("ZTPR").find(player.race_letter), std::string_view::npos);
            EXPECT_FALSE(player.name_text().empty());
        }
    }

    // Nothing changed on disk: an update reads nothing again.
    catalog.scan(counts, replays_dir.string(), true, true, nullptr, nullptr);
    // `counts` still held the first scan's numbers, so zero also shows that a scan starts its
    // counts afresh.
    EXPECT_EQ(counts.appended, 0u);
    EXPECT_EQ(counts.removed, 0u);
    EXPECT_EQ(counts.corrupted, 0u);
}

TEST_F(CorpusScanTest, OneThreadAndSeveralAgree)
{
    std::string reference_bytes;
    std::vector<std::uint32_t> reference_progress;
    ScanCounts reference_counts;
    // One job must come first: its results are the reference for the others.
    for (const unsigned jobs : {1u, 2u, 4u}) {
        SCOPED_TRACE(jobs);
        // A file of its own for each run, as a catalogue keeps its entries across runs and a
        // shared file would leave nothing to append.
        ReplayCatalog catalog(temp.path() / ("jobs" + std::to_string(jobs) + ".dat"));
        ScanCounts counts;
        // `record` appends without a lock, so this relies on the scan not making two progress
        // calls at once.
        Progress progress;
        catalog.scan(counts, replays_dir.string(), true, false, Progress::record, &progress, jobs);
        std::ostringstream bytes;
        ASSERT_TRUE(catalog.save(bytes));
        if (jobs == 1) {
            reference_bytes = bytes.str();
            reference_progress = progress.percents;
            reference_counts = counts;
            continue;
        }
        // Equal bytes mean the same entries in the same order, whichever thread finished first.
        EXPECT_EQ(bytes.str(), reference_bytes);
        EXPECT_EQ(progress.percents, reference_progress);
        EXPECT_EQ(counts.appended, reference_counts.appended);
        EXPECT_EQ(counts.corrupted, reference_counts.corrupted);
    }
}

}  // namespace
}  // namespace vantora
