/*
 * Checks replace_file_contents and file_is_read_only on real files, mostly through tables of cases
 * that each get a fresh temporary folder. After a call the tests look at the disk as well as the
 * result: the bytes, the permission bits and the names in the folder, where a forgotten temporary
 * file would show up. The question about another user's file is put in a forked child, because a
 * process that gives up root cannot take it back.
 */
#include "platform/atomic_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/file_fixtures.h"
#include "tests/support/unprivileged_user.h"

namespace vantora {
namespace {

// Permission bits without the file type: a regular file's 0100644 gives 0644. If stat fails, the
// test is marked as failed and the zeroed struct gives 0.
mode_t file_mode(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

TEST(ReplaceFileContents, ReplacesTheWholeFileAndKeepsAnExistingMode)
{
    // The modes 0600 and 0640 differ from the 0644 of a new file, so a replacement that forgot the
    // previous mode would be noticed. The longer previous content would leave a tail behind if the
    // file were overwritten without being shortened.
    const struct {
        const char* name;
        const char* previous;  // nullptr: no file before
        mode_t previous_mode;
        mode_t expected_mode;
    } cases[] = {
        {"new file", nullptr, 0, 0644},
        {"longer file", "a previous content longer than the new one", 0600, 0600},
        {"shorter file", "x", 0640, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::filesystem::path file = folder.path() / "data.bin";
        if (c.previous) {
            test::write_file(file, c.previous);
            ASSERT_EQ(::chmod(file.c_str(), c.previous_mode), 0);
        }
        // The length is given because of the zero byte inside: 3 + 1 + 5 = 9. Without it the
        // string would end after "new", and a content cut at the zero would go unnoticed.
        const std::string bytes("new\0bytes", 9);
        ASSERT_TRUE(replace_file_contents(file, bytes));
        EXPECT_EQ(test::read_file(file), bytes);
        EXPECT_EQ(file_mode(file), c.expected_mode);
        EXPECT_EQ(test::folder_names(folder.path()), std::vector<std::string>{"data.bin"});
    }
}

TEST(ReplaceFileContents, MissingFolderFailsAndCreatesNothing)
{
    test::TempFolder folder;
    const FileReplaceResult result = replace_file_contents(folder.path() / "missing" / "data.bin", "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, std::make_error_code(std::errc::no_such_file_or_directory));
    // The missing parent folder must not be created on the way.
    EXPECT_TRUE(test::folder_names(folder.path()).empty());
}

// A replacement that does not happen says why, and leaves the previous file as it was, mode and
// all, with no temporary file beside it.
TEST(ReplaceFileContents, SaysWhyTheFileWasNotReplaced)
{
    // Each row makes the replacement fail in a different way. With the limit of 8 bytes the
    // previous 8-byte content fits, but the 26 new bytes do not.
    const struct {
        const char* label;
        mode_t mode;              // of the previous file
        bool folder_in_its_place;
        rlim_t size_limit;        // 0: none
        FileReplaceResult::Outcome outcome;
        std::errc error;
        const char* reason;
    } cases[] = {
        {"read-only file", 0444, false, 0, FileReplaceResult::Outcome::read_only, std::errc(), "the file is read-only"},
        {"file too large for the limit", 0644, false, 8, FileReplaceResult::Outcome::failed, std::errc::file_too_large,
         "File too large"},
        {"a folder in the file's place", 0755, true, 0, FileReplaceResult::Outcome::failed, std::errc::is_a_directory,
         "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        const std::filesystem::path file = folder.path() / "data.bin";
        if (c.folder_in_its_place)
            std::filesystem::create_directory(file);
        else
            test::write_file(file, "previous");
        // chmod sets the exact mode whatever the umask was when the file or folder was created.
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        FileReplaceResult result;
        {
            std::optional<test::FileSizeLimit> limit;
            if (c.size_limit != 0)
                limit.emplace(c.size_limit);
            result = replace_file_contents(file, "new bytes, more than eight");
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(result.outcome, c.outcome);
        // A read-only file is refused without a system error, so the code must be empty. It gets
        // its own branch because a default error_code and one made from std::errc() belong to
        // different categories and compare unequal.
        if (c.error == std::errc()) {
            EXPECT_FALSE(result.error);
        } else {
            EXPECT_EQ(result.error, std::make_error_code(c.error));
        }
        EXPECT_EQ(result.reason(), c.reason);
        if (!c.folder_in_its_place) {
            EXPECT_EQ(test::read_file(file), "previous");
        }
        EXPECT_EQ(file_mode(file), c.mode);
        EXPECT_EQ(test::folder_names(folder.path()), std::vector<std::string>{"data.bin"});
    }
}

TEST(FileIsReadOnly, OnlyAnExistingFileThatMayNotBeWritten)
{
    // The answers follow the mode bits, not what the running user could manage: 0444 counts as
    // read-only even when root runs the test. With 0464 the owner has no write bit, yet the
    // group's is enough for a "no" here.
    const struct {
        const char* label;
        std::optional<mode_t> mode;  // none: no file
        bool read_only;
    } cases[] = {
        {"no file", std::nullopt, false},
        {"0644", 0644, false},
        {"0600", 0600, false},
        {"write for the group only", 0464, false},
        {"0444", 0444, true},
        {"0000", 0000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        const std::filesystem::path file = folder.path() / "data.bin";
        if (c.mode) {
            test::write_file(file, "x");
            ASSERT_EQ(::chmod(file.c_str(), *c.mode), 0);
        }
        EXPECT_EQ(file_is_read_only(file), c.read_only);
    }
}

// For a user other than the file's owner the file is read-only unless its mode lets others write
// it. Run as root, the test asks in a child process that has become another user.
TEST(FileIsReadOnly, AnotherUsersFileUnlessOthersMayWriteIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    const test::TempFolder probe;
    if (!test::UnprivilegedUser::can_reach(probe.path()))
        GTEST_SKIP() << "another user cannot reach " << probe.path() << ", so it cannot be asked about a file there";
    constexpr uid_t other_user = 65534;
    const struct {
        mode_t mode;
        bool read_only;
    } cases[] = {{0644, true}, {0666, false}, {0600, true}, {0444, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        test::TempFolder folder;
        // The other user needs search permission on the folder, or it could not even look up the
        // file.
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        const std::filesystem::path file = folder.path() / "data.bin";
        test::write_file(file, "x");
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        // Changing the user is final for a process, so each case spends a child on it and the test
        // itself stays root.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group has to change first, since after setuid the process no longer has the
            // right to do so. Status 2 keeps a failed switch apart from the answers 0 and 1.
            if (::setgid(other_user) != 0 || ::setuid(other_user) != 0)
                ::_exit(2);
            ::_exit(file_is_read_only(file) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status to compare.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.read_only ? 1 : 0);
    }
}

}  // namespace
}  // namespace vantora
