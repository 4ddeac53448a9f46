#include "platform/atomic_file.h"

#include <optional>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/file_fixtures.h"

namespace vantora {
namespace {

mode_t file_mode(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

TEST(ReplaceFileContents, ReplacesTheWholeFileAndKeepsAnExistingMode)
{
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
    EXPECT_FALSE(replace_file_contents(folder.path() / "missing" / "data.bin", "x"));
    EXPECT_TRUE(test::folder_names(folder.path()).empty());
}

TEST(ReplaceFileContents, FailureGivesTheSystemsReason)
{
    test::TempFolder folder;
    std::filesystem::create_directory(folder.path() / "a folder");
    const struct {
        const char* name;
        std::filesystem::path file;
        std::size_t size_limit;  // 0: none
        std::errc reason;
    } cases[] = {
        {"missing folder", folder.path() / "missing" / "data.bin", 0, std::errc::no_such_file_or_directory},
        {"full disk", folder.path() / "data.bin", 1024, std::errc::file_too_large},
        {"a folder in the way", folder.path() / "a folder", 0, std::errc::is_a_directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code error;
        {
            std::optional<test::FileSizeLimit> limit;
            if (c.size_limit > 0)
                limit.emplace(c.size_limit);
            EXPECT_FALSE(replace_file_contents(c.file, std::string(4096, 'x'), error));
        }
        EXPECT_EQ(error, std::make_error_code(c.reason)) << error.message();
        EXPECT_EQ(test::folder_names(folder.path()), std::vector<std::string>{"a folder"});
    }
    std::error_code error = std::make_error_code(std::errc::io_error);
    EXPECT_TRUE(replace_file_contents(folder.path() / "data.bin", "x", error));
    EXPECT_FALSE(error);
}

}  // namespace
}  // namespace vantora
