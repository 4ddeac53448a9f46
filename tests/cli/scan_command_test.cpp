// 'vantora-cli scan': what it says of the files and folders it could not read, of a catalogue
// file it could not write, and of a full catalogue.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/replay_catalog.h"
#include "tests/cli/cli_run.h"
#include "tests/support/existing_paths.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/replay_builder.h"
#include "tests/support/unprivileged_user.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;

std::string game(std::string_view map)
{
    return test::ReplayBuilder()
        .map(map)
        .player(0, "Ann", test::race_terran)
        .commands(test::CommandBlocks().block(16, {0x00, 0x1A, 0x00}).bytes())
        .str();
}

std::string counts_text(unsigned appended, unsigned removed, unsigned corrupted)
{
    return std::to_string(appended) + " file(s) was appended\n" + std::to_string(removed) +
           " file(s) was removed\nFound " + std::to_string(corrupted) + " corrupted file(s)\n";
}

std::vector<std::string> sorted_lines(const std::string& text)
{
    std::vector<std::string> lines = test::lines_of(text);
    std::sort(lines.begin(), lines.end());
    return lines;
}

class ScanCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::write_file(root / "good.rep", game("Good"));
        test::write_file(root / "sub" / "also good.rep", game("Also good"));
        test::write_file(root / "bad.rep", "not a replay at all, but long enough to hold both prefixes");
        test::write_file(root / "sub" / "short.rep", "short");
    }

    std::string scan(const std::string& options) const { return "scan " + options + " '" + root.string() + "'"; }

    test::TempFolder temp;
    test::TempFolder scratch;
    fs::path root = temp.path() / "replays";
    fs::path catalog = temp.path() / "catalog" / "rodevedo.dat";
};

// Each damaged replay with its error and each folder that could not be read with the system's
// reason, one line each on standard error as 'summary' names its failures; the counts stay.
TEST_F(ScanCommandTest, DamagedFilesAndUnreadableFoldersAreNamedOnStandardError)
{
    for (const fs::path& needed : {temp.path(), fs::path(VANTORA_CLI)}) {
        if (!test::UnprivilegedUser::can_reach(needed))
            GTEST_SKIP() << "an ordinary user cannot reach " << needed << ", so no folder can be made unreadable here";
    }
    test::write_file(root / "locked" / "hidden.rep", game("Hidden"));
    fs::create_directories(catalog.parent_path());
    test::UnprivilegedUser::open_to_everyone(temp.path());
    fs::permissions(catalog.parent_path(), fs::perms::all);
    fs::permissions(root / "locked", fs::perms::owner_write | fs::perms::owner_exec);
    // Root reads every folder: the command runs as an ordinary user then.
    const std::string as_user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";

    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        const test::CliRun run =
            test::run_cli(scan("--jobs " + std::string(jobs) + " --catalog '" + catalog.string() + "'"), scratch.path(),
                          as_user);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, counts_text(2, 0, 2));
        EXPECT_EQ(sorted_lines(run.err), (std::vector<std::string>{(root / "bad.rep").string() + ": Corrupted file",
                                                                   (root / "locked").string() + ": Permission denied",
                                                                   (root / "sub/short.rep").string() + ": fread() failed"}));
        // The folders come first: they are met while the files are listed, before any is read.
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(test::lines_of(run.err).front(), (root / "locked").string() + ": Permission denied");
    }
    fs::permissions(root / "locked", fs::perms::owner_all);
}

// A catalogue file that cannot be written fails the command with the system's reason.
TEST_F(ScanCommandTest, AFailedWriteSaysWhy)
{
    test::write_file(temp.path() / "a file", "x");
    fs::create_directories(temp.path() / "a folder");
    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {
        {temp.path() / "a file" / "rodevedo.dat", "Not a directory"},
        {temp.path() / "a folder", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const test::CliRun run = test::run_cli(scan("--catalog '" + c.file.string() + "'"), scratch.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, counts_text(2, 0, 2));
        EXPECT_TRUE(run.err.ends_with("vantora-cli scan: cannot write the catalogue file '" + c.file.string() + "': " +
                                      c.reason + "\n"))
            << run.err;
    }
}

// Beyond 65535 entries the catalogue keeps no more: the report says so, and the files left out are
// not counted as appended again at the next Update.
TEST_F(ScanCommandTest, AFullCatalogueSaysSoAndIsNotAppendedToAgain)
{
    fs::remove(root / "bad.rep");
    fs::remove(root / "sub" / "short.rep");
    {
        ReplayCatalog full(catalog, ReplayCatalog::Start::empty);
        for (const std::string& path : test::existing_paths(temp.path() / "kept", ReplayCatalog::max_file_entries - 1)) {
            CatalogEntry entry;
            entry.path = path;
            full.insert(entry);
        }
    }
    const std::string cap_line = "Only the first 65535 replays could be kept in the catalogue\n";
    for (const unsigned appended : {1u, 0u}) {
        SCOPED_TRACE(appended);
        const test::CliRun run = test::run_cli(scan("--update --catalog '" + catalog.string() + "'"), scratch.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, counts_text(appended, 0, 0) + cap_line);
        EXPECT_EQ(run.err, "");
    }
    ReplayCatalog written(catalog);
    EXPECT_EQ(written.size(), ReplayCatalog::max_file_entries);
}

}  // namespace
}  // namespace vantora
