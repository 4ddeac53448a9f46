/*
 * Builds small folder trees on disk and checks which paths `list_replay_files` adds to a vector,
 * and in what order. Most tests go through `listed`, which starts from an empty vector; the test
 * of unreadable folders calls the form that also collects the folders it had to skip. The system
 * decides the order within a folder, so tests either sort, search or count, or work out the
 * expected order by walking the same tree. Links, pipes, sockets and locked folders are real ones,
 * made in a temporary folder.
 */
#include "store/list_replay_files.h"

#include <algorithm>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/file_fixtures.h"
#include "tests/support/unprivileged_user.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;

// The function adds to `out` and does not clear it, hence a new vector for each call.
std::vector<std::string> listed(const std::string& folder, bool recurse)
{
    std::vector<std::string> out;
    list_replay_files(folder, recurse, out);
    return out;
}

void touch(const fs::path& path) { test::write_file(path, "x"); }

TEST(ListReplayFiles, ReplayExtensionIsTheLastOneInAnyLetterCase)
{
    test::TempFolder root;
    // What follows the last dot decides: "e.rep.bak" ends in ".bak", "g.rep." in a bare dot and
    // "i.rep " in ".rep" plus a space. A file named just ".rep" counts, although
    // `fs::path::extension` gives nothing for it.
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"a.rep", true},        {"b.REP", true},      {"c.Rep", true},   {"d.tar.rep", true},
        {".rep", true},         {"e.rep.bak", false}, {"f.repx", false}, {"g.rep.", false},
        {"h.re", false},        {"rep", false},       {"noext", false},  {"i.rep ", false},
    };
    for (const auto& c : cases)
        touch(root.path() / c.name);
    // A folder with a replay's name must not be listed as a file.
    fs::create_directory(root.path() / "folder.rep");

    std::vector<std::string> found = listed(root.path().string(), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool is_listed = std::find(found.begin(), found.end(), root / c.name) != found.end();
        EXPECT_EQ(is_listed, c.found);
    }
    EXPECT_EQ(std::count(found.begin(), found.end(), root / "folder.rep"), 0);
    // The five names marked true; the total catches a path that is not in the table.
    EXPECT_EQ(found.size(), 5u);
}

// With recursion a sub-folder's files come at the point where the parent's listing meets the
// sub-folder, in the order the system lists each folder.
TEST(ListReplayFiles, SubFoldersAreListedWhereTheyAreMet)
{
    test::TempFolder root;
    for (const char* name : {"a.rep", "m.rep", "z.rep", "sub1/b.rep", "sub1/c.rep", "sub1/deep/d.rep", "sub2/e.rep",
                             "sub2/notes.txt", "empty/.keep"})
        touch(root.path() / name);

    std::vector<std::string> expected;
    // A lambda cannot call itself by name, so it is passed to itself. The `void` has to be written
    // out, as the return type cannot be deduced while the body is already calling it. The order is
    // right as long as `folder_names` gives names in the system's order.
    const auto walk = [&](const auto& self, const fs::path& folder) -> void {
        for (const std::string& name : test::folder_names(folder)) {
            if (fs::is_directory(folder / name))
                self(self, folder / name);
            else if (name.ends_with(".rep"))
                expected.push_back((folder / name).string());
        }
    };
    walk(walk, root.path());
    // Three files at the top, two in `sub1`, one in `sub1/deep` and one in `sub2`; `notes.txt` and
    // `.keep` do not count.
    ASSERT_EQ(expected.size(), 7u);
    EXPECT_EQ(listed(root.path().string(), true), expected);

    // Without recursion the result must be the recursive one with the sub-folders' files taken
    // out, the rest in unchanged order.
    std::vector<std::string> top;
    for (const std::string& path : expected)
        if (fs::path(path).parent_path() == root.path())
            top.push_back(path);
    EXPECT_EQ(listed(root.path().string(), false), top);
}

TEST(ListReplayFiles, TrailingSeparatorGivesTheSamePaths)
{
    test::TempFolder root;
    touch(root.path() / "a.rep");
    touch(root.path() / "sub" / "b.rep");
    const std::string folder = root.path().string();
    const std::vector<std::string> without = listed(folder, true);
    EXPECT_EQ(listed(folder + "/", true), without);
    // Exactly one slash joins the parts, even when the folder text already ends in one.
    EXPECT_EQ(std::count(without.begin(), without.end(), folder + "/sub/b.rep"), 1);
    EXPECT_EQ(without.size(), 2u);
}

TEST(ListReplayFiles, MissingOrUnreadableFoldersGiveNothing)
{
    test::TempFolder root;
    touch(root.path() / "file.rep");
    for (const std::string& folder : {root / "missing", root / "file.rep", std::string("/proc/self/no such folder")}) {
        SCOPED_TRACE(folder);
        // Filled beforehand, to show that a failed listing neither clears the vector nor adds to
        // it.
        std::vector<std::string> out{"kept"};
        EXPECT_NO_THROW(list_replay_files(folder, true, out));
        EXPECT_EQ(out, std::vector<std::string>{"kept"});
    }
}

TEST(ListReplayFiles, LinksToFoldersAreNotFollowed)
{
    test::TempFolder root;
    touch(root.path() / "sub" / "a.rep");
    // The link points back to the folder above it; following it would list the same files again
    // through `sub/loop`.
    fs::create_directory_symlink(root.path(), root.path() / "sub" / "loop");
    touch(root.path() / "target.rep");
    fs::create_symlink(root.path() / "target.rep", root.path() / "link.rep");
    std::vector<std::string> found = listed(root.path().string(), true);
    std::sort(found.begin(), found.end());
    // The link to a file is listed under its own name, beside its target.
    EXPECT_EQ(found, (std::vector<std::string>{root / "link.rep", root / "sub/a.rep", root / "target.rep"}));
}

}  // namespace

// GoogleTest finds this through the namespace of `UnreadableFolder`, so it stands outside the
// unnamed one. Without it a failed comparison would not show the path and reason readably.
void PrintTo(const UnreadableFolder& folder, std::ostream* out) { *out << folder.path << ": " << folder.reason.message(); }

namespace {

// A local socket bound at `path`, left behind when the descriptor closes.
void make_socket(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed, so the path copied in below is followed by a zero byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, to leave room for that zero: with the 108 bytes Linux has here, a path of 107
    // still fits. A failed ASSERT leaves just this function, and the test goes on.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::copy_n(path.c_str(), path.string().size(), address.sun_path);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Only what reads as a file is a replay: a pipe would make the load wait for a writer for ever.
TEST(ListReplayFiles, OnlyRegularFilesAndLinksToThemAreListed)
{
    test::TempFolder root;
    touch(root.path() / "file.rep");
    touch(root.path() / "folder.rep" / "inside.rep");
    ASSERT_EQ(::mkfifo((root / "pipe.rep").c_str(), 0644), 0);
    make_socket(root.path() / "socket.rep");
    // A relative target is resolved from the link's own folder, so "file.rep" means the one made
    // above. A link is judged by what it leads to: a regular file is listed, while a pipe, a
    // device, a folder or nothing at all is not.
    const struct {
        const char* name;
        const char* target;  // nullptr: made above
        bool listed;
    } cases[] = {
        {"file.rep", nullptr, true},
        {"pipe.rep", nullptr, false},
        {"socket.rep", nullptr, false},
        {"link.rep", "file.rep", true},
        {"pipe link.rep", "pipe.rep", false},
        {"dangling link.rep", "missing.rep", false},
        {"device link.rep", "/dev/null", false},
        {"folder link.rep", "folder.rep", false},
    };
    for (const auto& c : cases)
        if (c.target != nullptr)
            fs::create_symlink(c.target, root.path() / c.name);

    for (const bool recurse : {false, true}) {
        SCOPED_TRACE(recurse);
        const std::vector<std::string> found = listed(root.path().string(), recurse);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(std::count(found.begin(), found.end(), root / c.name), c.listed ? 1 : 0);
        }
        // The folder's replay comes once, through the folder and not through the link to it.
        EXPECT_EQ(std::count(found.begin(), found.end(), root / "folder.rep/inside.rep"), recurse ? 1 : 0);
        // `file.rep` and `link.rep`, and with recursion `folder.rep/inside.rep` too.
        EXPECT_EQ(found.size(), recurse ? 3u : 2u);
    }
}

// A folder that cannot be read is skipped, and named with the reason when the caller asks.
TEST(ListReplayFiles, UnreadableFoldersAreNamed)
{
    test::TempFolder root;
    // If the other user could not get as far as the root, the open folders would fail as well and
    // the expected lists would be wrong.
    if (!test::UnprivilegedUser::can_reach(root.path()))
        GTEST_SKIP() << "an ordinary user cannot reach " << root.path() << ", so no folder can be made unreadable here";
    touch(root.path() / "a.rep");
    touch(root.path() / "locked" / "b.rep");
    touch(root.path() / "open" / "c.rep");
    touch(root.path() / "open" / "locked too" / "d.rep");
    // Done before the locking below, so that it cannot undo it.
    test::UnprivilegedUser::open_to_everyone(root.path());
    // Listing a folder needs the read right, which is left to nobody here. Root is not held back
    // by that, so the listing runs as an ordinary user.
    for (const char* locked : {"locked", "open/locked too"})
        fs::permissions(root.path() / locked, fs::perms::owner_write | fs::perms::owner_exec);
    const auto denied = std::make_error_code(std::errc::permission_denied);

    // One locked folder does not stop the walk: `open/c.rep` is still found beside `open/locked
    // too`. The starting folder is named as the caller wrote it, so "locked/" keeps its slash, and
    // a missing one is named with its own reason.
    const struct {
        std::string folder;
        std::vector<std::string> files;
        std::vector<UnreadableFolder> unreadable;
    } cases[] = {
        {root.path().string(), {root / "a.rep", root / "open/c.rep"},
         {{root / "locked", denied}, {root / "open/locked too", denied}}},
        {root / "locked", {}, {{root / "locked", denied}}},
        {root / "locked/", {}, {{root / "locked/", denied}}},
        {root / "missing", {}, {{root / "missing", std::make_error_code(std::errc::no_such_file_or_directory)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::vector<std::string> files;
        std::vector<UnreadableFolder> unreadable;
        {
            // Lives for the listing alone; the comparisons come after its block has ended.
            const test::UnprivilegedUser user;
            list_replay_files(c.folder, true, files, unreadable);
        }
        // Both lists are in the system's order, so they are sorted before being compared with the
        // table.
        std::sort(files.begin(), files.end());
        std::vector<UnreadableFolder> sorted = unreadable;
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(sorted, c.unreadable);
    }
}

TEST(ListReplayFiles, EmptyFolderTextIsTheCurrentFolder)
{
    test::TempFolder root;
    touch(root.path() / "a.rep");
    // The current folder belongs to the whole process. It is put back before the check, and before
    // `root` is removed.
    const fs::path before = fs::current_path();
    fs::current_path(root.path());
    const std::vector<std::string> found = listed("", false);
    fs::current_path(before);
    // The path has no folder part, not even "./".
    EXPECT_EQ(found, std::vector<std::string>{"a.rep"});
}

}  // namespace
}  // namespace vantora
