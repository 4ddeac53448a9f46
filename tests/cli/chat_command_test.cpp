// vantora-cli chat, run as a user runs it, on replay files written by the ReplayBuilder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/cli_run.h"
#include "tests/support/replay_builder.h"

namespace vantora::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Checks how chat lines stored in a replay are printed as text and JSON, and which status the tool
// ends with. chat_line() lays out one raw chat command, game() puts two of them around a command
// that is not chat, and write() saves the replay for run() to pass to the tool. Each test works in
// a folder that SetUp() creates and TearDown() deletes, so write() and run() may be used only
// between the two.
std::vector<std::uint8_t> chat_line(std::uint8_t sender, std::string_view text)
{
    // Byte 0 stays zero even for the line sent by slot 3, so the expected slot has to come from
    // byte 2. After it there is room for 80 bytes of text, padded with zeros.
    std::vector<std::uint8_t> command(2 + 81, 0);
    command[1] = 0x5C;
    command[2] = sender;
    std::copy(text.begin(), text.end(), command.begin() + 3);
    return command;
}

class ChatCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("vantora-chat-test-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const ReplayBuilder& builder) const
    {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << builder.str();
        return path.string();
    }

    static ReplayBuilder game(FileFormat format)
    {
        ReplayBuilder builder;
        builder.format(format).player(0, "Ann").player(3, "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80");
        // The middle block must leave no line in the output. Frame 1429 is the first to reach a
        // full minute at 42 ms a frame: 1429 * 42 ms is 60.018 s, while 1428 gives 59.976 s.
        builder.commands(CommandBlocks()
                             .block(24, chat_line(3, "gl \x03hf"))
                             .block(100, {0x00, 0x1A, 0x00})
                             .block(1429, chat_line(0, "\xEA\xB0\x80\xEB\x82\x98"))
                             .bytes());
        return builder;
    }

    CliRun run(const std::string& arguments) const { return run_cli("chat " + arguments, folder_); }

    fs::path folder_;
};

TEST_F(ChatCommand, TextShowsTimeNameAndLine)
{
    const CliRun result = run("'" + write("game.rep", game(FileFormat::v1_21)) + "'");
    EXPECT_EQ(result.status, 0) << result.err;
    // The \x03 inside "gl \x03hf" is gone, and the UTF-8 name and text come out byte for byte.
    EXPECT_EQ(result.out, "00:00:01  \xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80: gl hf\n"
                          "00:01:00  Ann: \xEA\xB0\x80\xEB\x82\x98\n");
}

TEST_F(ChatCommand, JsonHasOneObjectPerLine)
{
    const CliRun result = run("--json '" + write("game.rep", game(FileFormat::v1_18)) + "'");
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(json::parse(lines[0]), (json{{"frame", 24},
                                           {"time", "00:00:01"},
                                           {"slot", 3},
                                           {"name", "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80"},
                                           {"text", "gl hf"}}));
    EXPECT_EQ(json::parse(lines[1])["slot"], 0);
}

TEST_F(ChatCommand, ClassicFilesHaveNoChatAndBadUsageIsStatus2)
{
    ReplayBuilder classic;
    // No format is set, and the builder then writes a classic file. Having no chat is a success
    // with empty output.
    classic.player(0, "Ann").commands(CommandBlocks().block(10, {0x00, 0x1A, 0x00}).bytes());
    const std::string path = write("classic.rep", classic);
    const CliRun quiet = run("'" + path + "'");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");

    EXPECT_EQ(run("").status, 2);
    // This command takes exactly one file, so a second is a usage error, while a single path that
    // can't be opened gives status 1.
    EXPECT_EQ(run("'" + path + "' '" + path + "'").status, 2);
    const CliRun missing = run("'" + (folder_ / "missing.rep").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Can't access file"), std::string::npos);
    const CliRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: vantora-cli chat", 0), 0u);
}

}  // namespace
}  // namespace vantora::test
