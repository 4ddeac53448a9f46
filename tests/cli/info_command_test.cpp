// vantora-cli info, run as a user runs it, on replay files written by the ReplayBuilder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/cli_run.h"
#include "tests/support/classic_texts.h"
#include "tests/support/replay_builder.h"

namespace vantora::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Runs the info command on intact, damaged and missing replays and checks the header fields,
// players, action count, checksums and errors it reports. Most tests start from the replay of
// game(), change one property through the builder or one byte of its output, and save it with
// write(). run() then gives the status and both streams, and json_lines() turns JSON output into
// one object per file, in the order of the arguments. SetUp() creates the folder that all of this
// uses and TearDown() deletes it.
class InfoCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name lets several test processes run side by side without deleting
        // each other's files.
        folder_ = fs::temp_directory_path() / ("vantora-info-test-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Takes finished bytes rather than a builder, so that a test can save a file that is too short
    // or has a changed byte. The temporary stream is closed before the path is returned.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // A game with codes in its texts, players in slots 0 and 3, and two blocks of two commands
    // (19 command bytes).
    static ReplayBuilder game()
    {
        // The codes \x03 and \x04 stand in literals of their own because the next letters, F and
        // A, are hex digits: "\x04Ann" would read as \x4A and "nn". The expected names contain
        // none of the codes.
        ReplayBuilder builder;
        builder
            .game_name("\x03"
                       "Friday\x06 game")
            .creator("Host\xB0")  // code page 1252: a degree sign
            .map("Lost Temple")
            .creation_time(1200000000);
        // The first two numbers appear in the JSON as player_id and kind, the third as race. Slot
        // 0 has player_id 1 and slot 3 has player_id 0, so output that mixed up slot and id would
        // fail.
        builder
            .slot(0,
                  {1, 2, race_protoss,
                   "\x04"
                   "Ann"})
            .slot(3, {0, 6, 4, "Bo"});
        // The blocks hold 4 and 5 bytes of commands, and each adds 5 bytes of its own: 9 + 10
        // gives the 19 expected as command_size. Each holds two commands, which makes the 4
        // actions.
        builder.commands(
            CommandBlocks().block(10, {0x00, 0x18, 0x01, 0x36}).block(20, {0x01, 0x1A, 0x00, 0x00, 0x18}).bytes());
        return builder;
    }

    CliRun run(const std::string& arguments) const { return run_cli("info " + arguments, folder_); }

    static std::vector<json> json_lines(const std::string& text)
    {
        std::vector<json> lines;
        for (const std::string& line : lines_of(text))
            lines.push_back(json::parse(line));
        return lines;
    }

    fs::path folder_;
};

TEST_F(InfoCommand, ShowsHeaderPlayersAndActionCount)
{
    const std::string path = write("game.rep", game().str());
    const CliRun result = run("'" + path + "'");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The creator's single byte 0xB0 must arrive as a UTF-8 degree sign. Both names are shorter
    // than the title "Name", so the title sets the column to four, and two spaces part it from the
    // race.
    for (const char* expected :
         {"game name      Friday game\n", "creator        Host°\n", "map            Lost Temple\n",
          "creation time  2008-01-10 21:20:00 UTC\n", "game version   1.12\n", "actions        4\n",
          "     0  Ann   Protoss\n", "     3  Bo    Random\n"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\nin\n" << result.out;
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the path.
    EXPECT_EQ(result.out.rfind(path + "\n", 0), 0u) << "the file name comes first";
}

TEST_F(InfoCommand, JsonHasExactlyTheListedFields)
{
    const std::string path = write("game.rep", game().str());
    const CliRun result = run("--json '" + path + "'");
    EXPECT_EQ(result.status, 0);
    const std::vector<json> lines = json_lines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    // A braced list becomes an object when each element is a pair that starts with a string, and
    // an array otherwise, hence the extra braces around the two players. ordered_json objects are
    // equal only if their keys come in the same order too.
    const json expected = {
        {"file", path},
        {"error", nullptr},
        {"loaded", true},
        {"game_name", "Friday game"},
        {"creator", "Host°"},
        {"map", "Lost Temple"},
        {"creation_time", 1200000000},
        {"game_version", 112},
        {"format", "classic"},
        {"checksums", "ok"},
        {"command_size", 19},
        {"actions", 4},
        {"players",
         {{{"slot", 0}, {"player_id", 1}, {"kind", 2}, {"race", 2}, {"race_name", "Protoss"}, {"name", "Ann"}},
          {{"slot", 3}, {"player_id", 0}, {"kind", 6}, {"race", 4}, {"race_name", "Random"}, {"name", "Bo"}}}},
    };
    EXPECT_EQ(lines[0], expected) << lines[0].dump();
}

TEST_F(InfoCommand, FailedLoadsShowTheirErrorAndWhatTheyLeft)
{
    const std::string good = write("good.rep", game().str());
    const std::string short_file = write("short.rep", "too short");
    // The header decodes, the command section does not add up.
    const std::string corrupted = write("corrupted.rep", game().command_size(17).str());
    // Player number 8 in the second block: the two records of the first stay.
    const std::string player8 =
        write("player8.rep",
              game().commands(CommandBlocks().block(1, {0x00, 0x18, 0x01, 0x18}).block(2, {0x08, 0x18}).bytes()).str());
    const std::string missing = (folder_ / "missing.rep").string();

    const CliRun result =
        run("--json '" + good + "' '" + short_file + "' '" + corrupted + "' '" + player8 + "' '" + missing + "'");
    // One failed file is enough for status 1, yet each of the five still gets its own JSON line,
    // so the indexes below follow the arguments.
    EXPECT_EQ(result.status, 1);
    const std::vector<json> lines = json_lines(result.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["error"], nullptr);

    EXPECT_EQ(lines[1]["file"], short_file);
    EXPECT_EQ(lines[1]["error"], "fread() failed");
    // Nine bytes are too few for a header, so its texts stay empty. The next file fails later,
    // with its header already read, and therefore keeps its game name and the changed size 17.
    EXPECT_EQ(lines[1]["game_name"], "");

    EXPECT_EQ(lines[2]["error"], "Corrupted file");
    EXPECT_EQ(lines[2]["loaded"], false);
    EXPECT_EQ(lines[2]["game_name"], "Friday game");
    EXPECT_EQ(lines[2]["command_size"], 17);
    EXPECT_EQ(lines[2]["players"], json::array()) << "a replay that is not loaded lists no players";

    EXPECT_EQ(lines[3]["error"], "Corrupted file");
    EXPECT_EQ(lines[3]["actions"], 2);

    EXPECT_EQ(lines[4]["error"], "Can't access file");
    EXPECT_EQ(lines[4]["command_size"], 0);
    // A failed load leaves out no field: all 13 keys are there, with null, zero or empty values
    // where nothing was read.
    for (const json& line : lines)
        EXPECT_EQ(line.size(), 13u) << line.dump();
    for (std::size_t failed = 1; failed < lines.size(); ++failed)
        EXPECT_EQ(lines[failed]["checksums"], nullptr) << "a file that did not load has no verdict";

    // Without --json, failures go to stderr as "FILE: MESSAGE" and the good file is still shown.
    const CliRun text = run("'" + good + "' '" + missing + "'");
    EXPECT_EQ(text.status, 1);
    // An exact match, so the good file must add nothing to stderr.
    EXPECT_EQ(text.err, missing + ": Can't access file\n");
    EXPECT_NE(text.out.find("Friday game"), std::string::npos);
}

// A classic file's texts in the code pages of their clients come out as UTF-8, and the table of
// players stays aligned for a terminal, where a Korean character takes two columns.
TEST_F(InfoCommand, ClassicCodePageTextsAreUtf8AndAligned)
{
    const std::string path = write("names.rep", classic_replay_with_code_page_texts().str());
    const CliRun json_run = run("--json '" + path + "'");
    EXPECT_EQ(json_run.status, 0) << json_run.err;
    const std::vector<json> lines = json_lines(json_run.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["map"], korean_name.shown);
    EXPECT_EQ(lines[0]["game_name"], western_name.shown);
    EXPECT_EQ(lines[0]["creator"], mixed_name.shown);
    const auto& names = classic_player_names;
    // The loop below reads four entries, so the count is checked first.
    ASSERT_EQ(lines[0]["players"].size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(lines[0]["players"][i]["name"], names[i]->shown) << names[i]->label;

    // The longest name, twelve wide characters, sets the column's width of 24.
    const CliRun text = run("'" + path + "'");
    EXPECT_EQ(text.status, 0) << text.err;
    // Padding has to count terminal columns, not bytes or characters. The three wide characters of
    // slot 0 take 6 columns, so 18 of padding and the 2 between columns come before "Zerg".
    for (const std::string expected : {"  Slot  Name                      Race\n",
                                       "     0  홍길동                    Zerg\n",
                                       "     1  Jörg Müller René™         Terran\n",
                                       "     2  [KR]이제동                Protoss\n",
                                       "     3  홍길동홍길동홍길동홍길동  Terran\n"})
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "in\n" << text.out;
}

// A classic file with a changed byte is still shown, and says that its sections do not match
// their checksums.
TEST_F(InfoCommand, JsonSaysWhetherTheChecksumsMatch)
{
    const ReplayBuilder intact = game().one_plain_chunk();
    // The offsets hold only for the bytes of this same builder, so layout() and str() are both
    // called on intact.
    const FileLayout layout = intact.layout();
    // One case changes the data under a checksum, the other a stored checksum over unchanged data.
    // The byte in the commands belongs to a frame number, so the blocks still split into the same
    // 4 actions.
    const struct {
        const char* label;
        std::optional<std::size_t> flipped;
        const char* checksums;
    } cases[] = {
        {"intact", std::nullopt, "ok"},
        {"a frame of the commands", layout.chunk_at[0] + 3, "mismatch"},
        {"the header's checksum", layout.header_checksum_at, "mismatch"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        std::string bytes = intact.str();
        // Flipping one bit always gives a different byte, and at() throws if the offset lies
        // outside the file.
        if (test.flipped)
            bytes.at(*test.flipped) ^= 0x01;
        const CliRun result = run("--json '" + write("flipped.rep", bytes) + "'");
        // A mismatch is only reported in its field: the status stays 0, error stays null and the
        // actions are still counted.
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<json> lines = json_lines(result.out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["error"], nullptr);
        EXPECT_EQ(lines[0]["actions"], 4);
        EXPECT_EQ(lines[0]["checksums"], test.checksums);
    }
}

TEST_F(InfoCommand, HeaderWithoutCommandsIsNoError)
{
    // A size of 0 means that there is nothing to load, unlike the 17 above, which contradicts the
    // data and counts as corruption. So loaded is false while error stays null.
    const std::string path = write("header.rep", game().command_size(0).str());
    const CliRun result = run("--json '" + path + "'");
    EXPECT_EQ(result.status, 0);
    const std::vector<json> lines = json_lines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["error"], nullptr);
    EXPECT_EQ(lines[0]["loaded"], false);
    EXPECT_EQ(lines[0]["game_name"], "Friday game");
    EXPECT_EQ(lines[0]["actions"], 0);
}

TEST_F(InfoCommand, Usage)
{
    const struct {
        const char* arguments;
        int status;
        bool usage_on_stdout;
    } cases[] = {
        {"", 2, false}, {"--json", 2, false}, {"--frobnicate x.rep", 2, false}, {"--help", 0, true}, {"-h", 0, true},
    };
    // Usage that was asked for goes to stdout with status 0; after a mistake the same text goes to
    // stderr with status 2, which keeps it out of piped output.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments);
        const CliRun result = run(test.arguments);
        EXPECT_EQ(result.status, test.status);
        const std::string& usage_stream = test.usage_on_stdout ? result.out : result.err;
        EXPECT_NE(usage_stream.find("usage: vantora-cli info [--json] [--jobs N] FILE..."), std::string::npos);
    }
}

// A newer file names its format, and its texts are UTF-8 strings, names from the names section.
TEST_F(InfoCommand, JsonNamesTheFormatOfNewerFiles)
{
    // Nine characters of three bytes each, 27 bytes in all. The name must come back whole, so
    // cutting it short anywhere would fail the test.
    const std::string long_name = "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80"
                                  "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80";
    for (const auto& [format, name] : {std::pair{FileFormat::v1_18, "1.18"}, std::pair{FileFormat::v1_21, "1.21"}}) {
        SCOPED_TRACE(name);
        // The map name wraps one valid character in a code byte and 0xFF, which never occurs in
        // UTF-8; only the character may remain. The later map() and player() calls override what
        // game() set.
        const std::string path =
            write(std::string(name) + ".rep", game().format(format).map("\x03\xEA\xB0\x80\xFF").player(0, long_name).str());
        const CliRun result = run("--json '" + path + "'");
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<json> lines = json_lines(result.out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["format"], name);
        EXPECT_EQ(lines[0]["checksums"], "ok");
        EXPECT_EQ(lines[0]["map"], "\xEA\xB0\x80");
        EXPECT_EQ(lines[0]["players"][0]["name"], long_name);
    }
}

}  // namespace
}  // namespace vantora::test
