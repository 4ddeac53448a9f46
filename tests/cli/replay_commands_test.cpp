// The report, summary, actions and stats subcommands, run as a user runs them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/reason_statistics.h"
#include "replay/describe_action.h"
#include "replay/game_time.h"
#include "replay/names.h"
#include "replay/replay.h"
#include "tests/analysis/command_builder.h"
#include "tests/cli/cli_run.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/replay_builder.h"
#include "views/statistics_report.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

using test::CliRun;
using test::lines_of;
using test::run_cli;

// Lists the keys in the order they stand in the text, which ordered_json preserves. Comparing the
// result with a list of names therefore checks the order of the fields as well as their presence.
std::vector<std::string> keys_of(const json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Splits one CSV line, undoing the quoting of fields that hold commas or quotes.
std::vector<std::string> csv_fields(const std::string& line)
{
    // Starts with one empty field, since a line has one more field than it has separating commas:
    // `a,,b` gives a, an empty field and b, and an empty line gives one empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A doubled quote inside quotes stands for one quote character, so this must be tested
        // before the plain quote below, which would end the quoting. `"a""b"` comes out as a"b;
        // the extra step passes over the second quote of the pair.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            // Opens or closes the quoting, and the quote itself is dropped. Commas up to the
            // closing quote are then text: `"1,2",x` gives the two fields 1,2 and x.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The folder and its two files are made once and shared by all the tests here, so a test must
// leave game.rep and short.rep as they are. Tests that need other files add them to the folder
// under names of their own. The helpers read folder_, so they work only after SetUpTestSuite has
// run.
class ReplayCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process number keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = new fs::path(fs::temp_directory_path() / ("vantora-cli-test-" + std::to_string(getpid())));
        fs::create_directories(*folder_);

        // Twenty rounds, at frames 3000 to 8700, lie between a few opening commands and two last
        // stops. Player 1 gets 2 commands at the start, 2 in each round and 2 at the end, 2 + 40 +
        // 2 = 44 in all, and the last comes at frame 9501. The summary tests expect both numbers,
        // so a change here has to be carried over to them.
        test::CommandBuilder commands;
        commands.player(0).at(10).select({1, 2}).at(20).move(100, 200);
        commands.player(1).at(30).select({7}).at(40).train(0x0107);
        for (std::uint32_t frame = 3000; frame < 9000; frame += 300) {
            commands.player(0).at(frame).select({1, 2}).at(frame + 10).move(static_cast<std::int16_t>(frame / 10), 5);
            commands.player(1).at(frame + 5).hotkey_select(1).at(frame + 20).attack(40, 50, 14);
        }
        commands.player(1).at(9500).stop().at(9501).stop();
        test::ReplayBuilder builder;
        builder.game_name("friendly").creator("Ann").map("Plateau").creation_time(1200000000);
        // The other slots are empty ones as the game writes them, whose player number 255 no command carries.
        for (int index = 2; index < 8; ++index)
            builder.slot(index, test::SlotSpec{});
        // The name literal is in two parts because a hex escape takes in every hex digit after it:
        // written as one, the B of Bo would become part of the character code. The code in front
        // of the name is there for the tests that expect a plain "Bo" in the output.
        builder.player(0, "Ann", test::race_protoss).player(1, "\x03" "Bo", test::race_zerg);
        builder.commands(commands.bytes());
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // any command opens it. Binary mode keeps the bytes from being changed as text.
        std::ofstream(game_path(), std::ios::binary) << builder.str();
        std::ofstream(short_path(), std::ios::binary) << "too short";
    }
    static void TearDownTestSuite()
    {
        // Takes the files that the tests added along with those made at the start.
        fs::remove_all(*folder_);
        delete folder_;
        folder_ = nullptr;
    }

    static std::string game_path() { return (*folder_ / "game.rep").string(); }
    static std::string short_path() { return (*folder_ / "short.rep").string(); }
    // No file is ever written under this name; it stands for one that cannot be opened.
    static std::string missing_path() { return (*folder_ / "missing.rep").string(); }

    // The replay as the program has it after opening the file.
    static Replay opened_game(const std::string& path = game_path())
    {
        // The tests compare the program's output with this object, so the steps and the 60 must
        // agree with what the program does itself. With another value the local rates in the
        // actions and summary tests would no longer match.
        Replay replay;
        std::ifstream file(path, std::ios::binary);
        replay.load(file);
        replay.analyse_actions();
        replay.compute_local_rates(60);
        return replay;
    }

    static CliRun run(const std::string& arguments) { return run_cli(arguments, *folder_); }

    static fs::path* folder_;
};

fs::path* ReplayCommands::folder_ = nullptr;

TEST_F(ReplayCommands, ExitStatusAndMessages)
{
    // One command line with what it should lead to: status 2 for wrong usage, 1 when a file could
    // not be read, 0 otherwise. An empty err_starts means that nothing at all may go to stderr.
    struct Case {
        std::string arguments;
        int status;
        std::string err_starts;  // the start of what goes to stderr
    };
    const std::string game = "'" + game_path() + "'";
    // Numbers are taken only as a whole and within their range: 1x is refused like -1 and 8 for a
    // slot, and 0 and 257 lie just outside the allowed jobs. When several files are named, one
    // unreadable file is enough for status 1, even between two good ones.
    const std::vector<Case> cases = {
        {"report", 2, "vantora-cli report: expects exactly one FILE\nusage: vantora-cli report FILE\n"},
        {"report " + game + " " + game, 2, "vantora-cli report: expects exactly one FILE"},
        {"report --bogus " + game, 2, "vantora-cli report: unknown option '--bogus'"},
        {"summary", 2, "vantora-cli summary: expects at least one FILE"},
        {"summary --csv " + game, 2, "vantora-cli summary: unknown option '--csv'"},
        {"actions --json --csv " + game, 2, "vantora-cli actions: --json and --csv exclude each other"},
        {"actions --player 8 " + game, 2, "vantora-cli actions: SLOT must be a player slot from 0 to 7"},
        {"actions " + game + " --player", 2, "vantora-cli actions: option '--player' needs a value"},
        {"stats " + game, 2, "vantora-cli stats: --player SLOT is required"},
        {"stats --player -1 " + game, 2, "vantora-cli stats: SLOT must be a player slot from 0 to 7"},
        {"stats --player 1x " + game, 2, "vantora-cli stats: SLOT must be a player slot from 0 to 7"},
        {"summary --jobs 0 " + game, 2,
         "vantora-cli summary: --jobs takes a number from 1 to 256\nusage: vantora-cli summary [--json] [--jobs N] FILE...\n"},
        {"info --jobs 257 " + game, 2, "vantora-cli info: --jobs takes a number from 1 to 256"},
        {"actions --jobs x " + game, 2, "vantora-cli actions: --jobs takes a number from 1 to 256"},
        {"actions " + game + " --jobs", 2, "vantora-cli actions: option '--jobs' needs a value"},
        {"actions", 2, "vantora-cli actions: expects at least one FILE"},
        {"report --jobs 2 " + game, 2, "vantora-cli report: unknown option '--jobs'"},
        {"stats --player 0 " + game + " " + game, 2, "vantora-cli stats: expects exactly one FILE"},
        {"scan", 2, "vantora-cli scan: expects exactly one FOLDER\nusage: vantora-cli scan ["},
        {"scan --jobs 0 '" + folder_->string() + "'", 2, "vantora-cli scan: --jobs takes a number from 1 to 256"},
        {"scan --bogus '" + folder_->string() + "'", 2, "vantora-cli scan: unknown option '--bogus'"},
        {"report " + missing_path(), 1, missing_path() + ": Can't access file\n"},
        {"report " + short_path(), 1, short_path() + ": fread() failed\n"},
        {"summary " + missing_path(), 1, missing_path() + ": Can't access file\n"},
        {"summary " + game + " " + short_path(), 1, short_path() + ": fread() failed\n"},
        {"actions " + short_path(), 1, short_path() + ": fread() failed\n"},
        {"actions --jobs 2 " + game + " " + short_path() + " " + game, 1, short_path() + ": fread() failed\n"},
        {"stats --player 0 " + short_path(), 1, short_path() + ": fread() failed\n"},
        {"report " + game, 0, ""},
        {"summary " + game, 0, ""},
        {"actions --csv --player 1 " + game, 0, ""},
        {"actions --jobs 3 " + game + " " + game, 0, ""},
        {"stats --json --player 0 " + game, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        // Only the start is compared, as most cases leave out the usage text that follows the
        // message. If stderr is shorter than expected, substr gives what there is and the
        // comparison fails.
        EXPECT_EQ(result.err.substr(0, c.err_starts.size()), c.err_starts);
        // An empty start would match any text above, so silence needs a check of its own.
        if (c.err_starts.empty()) {
            EXPECT_EQ(result.err, "");
        }
        // A readable file among the arguments still gets its output, so stdout has to be empty
        // only when there was none. The status 1 cases here are all in text form; the JSON summary
        // describes a failed file on stdout as well.
        if (c.status == 1 && c.arguments.find(game) == std::string::npos) {
            EXPECT_EQ(result.out, "");
        }
    }
}

TEST_F(ReplayCommands, HelpGoesToStandardOutput)
{
    // Help is given even with a bad value beside it.
    for (const std::string arguments :
         {"info --help", "report --help", "summary -h", "actions --help", "stats --help", "scan --help",
          "actions --player 9 --help", "summary --jobs 0 --help"}) {
        SCOPED_TRACE(arguments);
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 0);
        const std::string command = arguments.substr(0, arguments.find(' '));
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the output begins with this text.
        EXPECT_EQ(result.out.rfind("usage: vantora-cli " + command + " ", 0), 0u) << result.out;
        EXPECT_EQ(result.err, "");
    }
}

// The game of the fixture with `rounds` more rounds of commands, so that each file has output of
// its own.
std::string game_with_rounds(int rounds)
{
    // Each round is four commands within 30 frames, and the rounds are 400 frames apart: round 2
    // has its commands at 900, 910, 920 and 930. The round number is also the x of the move, so it
    // has to fit in 16 bits, and the text of the moves gets longer as the game goes on.
    test::CommandBuilder commands;
    for (int round = 0; round < rounds; ++round) {
        const auto frame = static_cast<std::uint32_t>(100 + 400 * round);
        commands.player(0).at(frame).select({1, 2}).at(frame + 10).move(static_cast<std::int16_t>(round), 5);
        commands.player(1).at(frame + 20).hotkey_select(1).at(frame + 30).stop();
    }
    test::ReplayBuilder builder;
    builder.game_name("round " + std::to_string(rounds)).map("Plateau").creation_time(1200000000);
    for (int index = 2; index < 8; ++index)
        builder.slot(index, test::SlotSpec{});
    builder.player(0, "Ann", test::race_protoss).player(1, "Bo", test::race_zerg);
    builder.commands(commands.bytes());
    return builder.str();
}

TEST_F(ReplayCommands, JobsGiveTheBytesOfOneThread)
{
    // Each path is added with a space in front, so the list can follow a command or its options
    // directly. It ends up with twelve files, two of which cannot be read.
    std::string files;
    for (int rounds = 1; rounds <= 9; ++rounds) {
        const fs::path path = *folder_ / ("rounds" + std::to_string(rounds) + ".rep");
        std::ofstream(path, std::ios::binary) << game_with_rounds(rounds);
        files += " '" + path.string() + "'";
        // Failures among them are written in their places too.
        if (rounds == 3)
            files += " '" + short_path() + "'";
        if (rounds == 6)
            files += " '" + missing_path() + "'";
    }
    // And one whose rows are made in many parts.
    const fs::path long_game = *folder_ / "rounds300.rep";
    // 300 rounds make 1200 commands in this one file.
    std::ofstream(long_game, std::ios::binary) << game_with_rounds(300);
    files += " '" + long_game.string() + "'";
    for (const char* command : {"info", "info --json", "summary", "summary --json", "actions", "actions --player 1",
                                "actions --json", "actions --csv --player 0"}) {
        // The run without --jobs is the measure for all the others, including the one that asks
        // for a single job.
        const CliRun one = run(std::string(command) + files);
        SCOPED_TRACE(command);
        // The two unreadable files make the run end with 1, though the other ten are written out.
        EXPECT_EQ(one.status, 1);
        // Makes sure there is real output to compare; two empty outputs would be equal as well.
        EXPECT_GT(std::ranges::count(one.out, '\n'), 9);
        // Sixteen is more than the number of files, so there are also more jobs than files to
        // share out.
        for (const char* jobs : {"1", "2", "3", "16"}) {
            SCOPED_TRACE(jobs);
            const CliRun many = run(std::string(command) + " --jobs " + jobs + files);
            EXPECT_EQ(many.status, one.status);
            EXPECT_EQ(many.out, one.out);
            // The messages about failed files must keep their order too, not only the rows.
            EXPECT_EQ(many.err, one.err);
        }
    }
}

TEST_F(ReplayCommands, JobsOnRealReplaysGiveTheBytesOfOneThread)
{
    const fs::path folder = fs::path(VANTORA_REPLAYS_DIR) / "legacy";
    std::vector<std::string> replays;
    // With the error argument a folder that does not exist gives false instead of throwing, and
    // the test is then reported as skipped.
    if (std::error_code error; fs::is_directory(folder, error))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".rep")
                replays.push_back(entry.path().string());
    if (replays.empty())
        GTEST_SKIP() << "no replays in " << folder;
    // A directory is listed in no fixed order. Sorting makes the first twelve below the same ones
    // on every run over the same folder.
    std::ranges::sort(replays);
    std::string all;
    std::string some;
    for (std::size_t i = 0; i < replays.size(); ++i) {
        all += " '" + replays[i] + "'";
        // The actions command prints a row for each command of a game, so it is given twelve files
        // at most, while the shorter outputs are compared over the whole folder.
        if (i < 12)
            some += " '" + replays[i] + "'";
    }
    const std::vector<std::pair<std::string, std::string>> runs = {{"info --json", all},
                                                                   {"summary", all},
                                                                   {"summary --json", all},
                                                                   {"actions --json --player 1", some},
                                                                   {"actions", some}};
    for (const auto& [command, files] : runs) {
        SCOPED_TRACE(command);
        const CliRun one = run(command + files);
        const CliRun many = run(command + " --jobs 4" + files);
        // Unlike the made-up list in the test before, each of these files has to open.
        EXPECT_EQ(one.status, 0);
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
    }
}

TEST_F(ReplayCommands, ActionsOfSeveralFilesSayWhichFileEachRowIsFrom)
{
    // Differs from the game of the fixture, so rows credited to the wrong file would show up.
    const fs::path second = *folder_ / "second.rep";
    std::ofstream(second, std::ios::binary) << game_with_rounds(4);
    const std::vector<std::string> paths{game_path(), second.string()};
    const std::string both = " '" + paths[0] + "' '" + paths[1] + "'";

    // Each file's rows are its rows alone, with the file in front.
    std::vector<std::pair<std::string, json>> json_alone;
    std::vector<std::string> csv_alone;
    std::string text_alone;
    for (const std::string& path : paths) {
        for (const std::string& line : lines_of(run("actions --json '" + path + "'").out))
            json_alone.emplace_back(path, json::parse(line));
        const auto csv = lines_of(run("actions --csv '" + path + "'").out);
        // Starts at 1 to leave out the header, which the joint output has only once. The path goes
        // in front unquoted, which holds as long as it contains no comma or quote.
        for (std::size_t i = 1; i < csv.size(); ++i)
            csv_alone.push_back(path + "," + csv[i]);
        // In text form each table stands under its file's path. The line break added before every
        // file but the first leaves an empty line between the tables, since each table already
        // ends its own last line.
        text_alone += (text_alone.empty() ? "" : "\n") + path + "\n" + run("actions '" + path + "'").out;
    }

    std::vector<std::pair<std::string, json>> json_both;
    for (const std::string& line : lines_of(run("actions --json" + both).out)) {
        json object = json::parse(line);
        ASSERT_EQ(keys_of(object).front(), "file");
        // The file name is taken out and then erased from the object, because the rows printed for
        // one file alone have no such key and would otherwise differ.
        const std::string file = object["file"];
        object.erase("file");
        json_both.emplace_back(file, std::move(object));
    }
    // Compares the pairs in sequence, so the files must come in the order they were named and
    // their rows must not be mixed.
    EXPECT_EQ(json_both, json_alone);

    const auto csv = lines_of(run("actions --csv" + both).out);
    ASSERT_FALSE(csv.empty());
    // The joint header is the usual one with a single column in front, to match the path put
    // before each row.
    EXPECT_EQ(csv[0], "file," + lines_of(run("actions --csv '" + paths[0] + "'").out).front());
    EXPECT_EQ(std::vector<std::string>(csv.begin() + 1, csv.end()), csv_alone);

    EXPECT_EQ(run("actions" + both).out, text_alone);
}
TEST_F(ReplayCommands, ReportIsExactlyTheStatisticsReport)
{
    const CliRun result = run("report '" + game_path() + "'");
    ASSERT_EQ(result.status, 0);
    // The expected text comes from calling the view directly, so the command may add nothing of
    // its own around it, not even a line break.
    const std::string expected = build_statistics_report(opened_game());
    EXPECT_EQ(result.out, expected);
    EXPECT_NE(expected.find("<font size=5>Bo</td>"), std::string::npos) << "names shown without their codes";
}

TEST_F(ReplayCommands, SummaryJsonHasOneObjectPerFile)
{
    // The missing file makes the run end with 1, but it still gets its own line, in the place
    // where it was named.
    const CliRun result = run("summary --json '" + game_path() + "' '" + missing_path() + "'");
    EXPECT_EQ(result.status, 1);
    const auto lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 2u);

    const json good = json::parse(lines[0]);
    EXPECT_EQ(keys_of(good), (std::vector<std::string>{"file", "error", "duration_frames", "game", "players"}));
    EXPECT_EQ(good["file"], game_path());
    EXPECT_TRUE(good["error"].is_null());
    EXPECT_EQ(keys_of(good["game"]), (std::vector<std::string>{"last_action_time", "peak_local_apm", "peak_local_eapm"}));

    const Replay replay = opened_game();
    const GameSummary summary = replay.summarize();
    // The frame of the last stop that the fixture writes for player 1.
    EXPECT_EQ(good["duration_frames"], 9501);
    EXPECT_EQ(good["game"]["peak_local_apm"], summary.peak_local_apm);
    ASSERT_EQ(good["players"].size(), 2u);
    // The two players hold slots 0 and 1, so here the slot is also the place in the JSON list,
    // from which the six empty slots are left out.
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        const json& player = good["players"][static_cast<std::size_t>(slot)];
        EXPECT_EQ(keys_of(player), (std::vector<std::string>{"slot", "name", "race_name", "total_actions",
                                                             "counted_actions", "effective_actions", "apm", "eapm",
                                                             "redundancy", "last_action_time", "peak_local_apm",
                                                             "peak_local_eapm"}));
        const PlayerSummary& figures = summary.players[static_cast<std::size_t>(slot)];
        EXPECT_EQ(player["slot"], slot);
        EXPECT_EQ(player["total_actions"], figures.total_actions);
        EXPECT_EQ(player["counted_actions"], figures.counted_actions);
        EXPECT_EQ(player["effective_actions"], figures.effective_actions);
        EXPECT_EQ(player["apm"], figures.apm);
        EXPECT_EQ(player["eapm"], figures.eapm);
        // Not a stored figure: it is worked out from the player's other figures by the same
        // function for both sides.
        EXPECT_EQ(player["redundancy"], redundancy(figures));
    }
    EXPECT_EQ(good["players"][0]["name"], "Ann");
    EXPECT_EQ(good["players"][0]["race_name"], "Protoss");
    EXPECT_EQ(good["players"][1]["name"], "Bo");
    // 2 opening commands, 20 rounds of 2 and 2 stops. The count is of all commands, whether or not
    // they were found effective.
    EXPECT_EQ(good["players"][1]["total_actions"], 44);

    // The reason is the text that stderr shows after the path, here without the path because that
    // has a key of its own.
    const json bad = json::parse(lines[1]);
    EXPECT_EQ(bad["file"], missing_path());
    EXPECT_EQ(bad["error"], "Can't access file");
    EXPECT_TRUE(bad["players"].empty());
}

TEST_F(ReplayCommands, SummaryTextIsATablePerFile)
{
    const CliRun result = run("summary '" + game_path() + "'");
    ASSERT_EQ(result.status, 0);
    const auto lines = lines_of(result.out);
    // A line for the file, the column titles and one row for each of the two players.
    ASSERT_EQ(lines.size(), 4u) << result.out;
    // The last command is at frame 9501, which comes to 399 full seconds, or 6 minutes and 39
    // seconds.
    EXPECT_EQ(lines[0], game_path() + "  duration 00:06:39");
    // Every column starts at the same place in the header and in the rows.
    const std::size_t race_column = lines[1].find("Race");
    EXPECT_EQ(lines[2].find("Protoss"), race_column);
    EXPECT_EQ(lines[3].find("Zerg"), race_column);
    // The slot number ends at the sixth character, two spaces follow, and Bo is filled up with
    // four more: 6 + 2 + 2 + 4 = 14, the column where the race begins.
    EXPECT_EQ(lines[3].substr(0, race_column), "     1  Bo    ");
}

TEST_F(ReplayCommands, ActionsJsonAndCsvCarryEveryField)
{
    const Replay replay = opened_game();
    // One list serves for the keys of the JSON objects and for the CSV header, so the two forms
    // cannot drift apart unnoticed. The CSV checks further down pick their values by position in
    // it: 3 is slot, 6 is text and 14 is prev_group_frame.
    const std::vector<std::string> fields{"index", "frame", "time", "slot", "player_id", "opcode", "text", "reason",
                                          "reason_text", "reason_order", "local_apm", "local_eapm",
                                          "near_other_player", "group", "prev_group_frame", "building_selected"};

    const auto all = lines_of(run("actions --json '" + game_path() + "'").out);
    // Without --player every action is listed, so line i belongs to action i.
    ASSERT_EQ(all.size(), replay.actions.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const json action = json::parse(all[i]);
        ASSERT_EQ(keys_of(action), fields);
        EXPECT_EQ(action["index"], i);
        EXPECT_EQ(action["text"], describe_action(replay.actions[i], replay.game_version()));
        EXPECT_EQ(action["local_apm"], replay.actions[i].local_apm);
        EXPECT_EQ(action["group"], replay.actions[i].group);
    }

    const auto csv = lines_of(run("actions --csv --player 1 '" + game_path() + "'").out);
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(csv_fields(csv[0]), fields);
    // Places in the whole stream of the actions of slot 1. The first of them is the third command
    // of the game, so the first row should carry index 2 rather than 0.
    std::vector<std::size_t> slot1;
    for (std::size_t i = 0; i < replay.actions.size(); ++i)
        if (replay.actions[i].slot == 1)
            slot1.push_back(i);
    ASSERT_EQ(csv.size(), slot1.size() + 1);
    for (std::size_t row = 0; row < slot1.size(); ++row) {
        const auto values = csv_fields(csv[row + 1]);
        // A comma left unquoted in a text would split it and give a row too many fields. This has
        // to hold before the values are picked out by position.
        ASSERT_EQ(values.size(), fields.size()) << csv[row + 1];
        const Action& action = replay.actions[slot1[row]];
        EXPECT_EQ(values[0], std::to_string(slot1[row])) << "index is the place in the whole stream";
        EXPECT_EQ(values[3], "1");
        EXPECT_EQ(values[6], describe_action(action, replay.game_version()));
        EXPECT_EQ(values[14], std::to_string(action.prev_group_frame));
    }
}

TEST_F(ReplayCommands, ActionsTextShowsTheSevenColumnsInOneTable)
{
    // A long game, whose widest cells come late and whose rows are made in many parts.
    const fs::path long_game = *folder_ / "long.rep";
    // 700 rounds make 2800 actions, and the x in the moves grows from one digit to three on the
    // way.
    std::ofstream(long_game, std::ios::binary) << game_with_rounds(700);
    // An empty slot means that --player is not given and both players are listed.
    struct Case {
        std::string path;
        std::optional<int> slot;
        std::string jobs;
    };
    const std::vector<Case> cases = {
        {game_path(), 0, "1"}, {game_path(), std::nullopt, "3"}, {long_game.string(), std::nullopt, "1"},
        {long_game.string(), 1, "1"}, {long_game.string(), std::nullopt, "4"}, {long_game.string(), 0, "16"},
    };
    const std::vector<std::string> titles{"Time", "Action", "Invalidation Reason", "Inv.Step", "Battlefield?",
                                          "Group Index", "Building?"};
    for (const Case& c : cases) {
        const std::string arguments = "actions --jobs " + c.jobs +
                                      (c.slot ? " --player " + std::to_string(*c.slot) : std::string()) + " '" +
                                      c.path + "'";
        SCOPED_TRACE(arguments);
        const Replay replay = opened_game(c.path);
        const auto lines = lines_of(run(arguments).out);
        // Points into replay.actions, which is not changed while the list is in use.
        std::vector<const Action*> listed;
        for (const Action& action : replay.actions)
            if (!c.slot || action.slot == *c.slot)
                listed.push_back(&action);
        // Keeps the row checks below from passing on a nearly empty table.
        ASSERT_GT(listed.size(), 10u);
        ASSERT_EQ(lines.size(), listed.size() + 1);

        // Finds where each column starts from the title line. Each search begins one character
        // past the start of the title before it, so the titles are expected from left to right.
        std::vector<std::size_t> starts;
        for (const std::string& title : titles)
            starts.push_back(lines[0].find(title, starts.empty() ? 0 : starts.back() + 1));
        ASSERT_EQ(starts[0], 0u);
        for (std::size_t i = 1; i < starts.size(); ++i)
            ASSERT_GT(starts[i], starts[i - 1]) << titles[i] << " in order";

        // Text columns start under their title; the two number columns end under theirs. The
        // Action column is as wide as its widest text, wherever in the game that comes.
        bool widest_action = false;
        for (std::size_t row = 0; row < listed.size(); ++row) {
            SCOPED_TRACE(row);
            const Action& action = *listed[row];
            const std::string& line = lines[row + 1];
            // True when the cell at the start of the column begins with the text. compare throws
            // if the line ends before that column, so a row that is cut short fails the test.
            auto starts_with_at = [&](std::size_t column, const std::string& text) {
                return line.compare(starts[column], text.size(), text) == 0;
            };
            // For columns aligned to the right: the text must end where the title ends. Under the
            // eight letters of Inv.Step, a one-digit number stands below the last letter.
            auto ends_at = [&](std::size_t column, const std::string& text) {
                const std::size_t end = starts[column] + titles[column].size();
                // The first condition keeps the unsigned subtraction from going below zero.
                return end >= text.size() && line.compare(end - text.size(), text.size(), text) == 0;
            };
            EXPECT_TRUE(starts_with_at(0, format_hms(frames_to_seconds(action.frame))));
            const std::string text = describe_action(action, replay.game_version());
            // The two spaces are the gap to the next column, so the text must be complete and not
            // run into its neighbour.
            EXPECT_TRUE(starts_with_at(1, text + "  "));
            // Set when a text and its gap fill the column exactly. At least one listed row has to
            // do so, or the column is wider than needed; with --player only that player's rows
            // count towards the width.
            widest_action = widest_action || starts[1] + text.size() + 2 == starts[2];
            EXPECT_TRUE(starts_with_at(2, std::string(reason_texts[action.reason])));
            // Read as a signed number, so a stored 0xFFFFFFFF would be expected as -1. The space
            // in front makes sure the whole number is matched: without it, 5 would also be found
            // at the end of 15.
            EXPECT_TRUE(ends_at(3, " " + std::to_string(static_cast<std::int32_t>(action.reason_order))));
            EXPECT_TRUE(starts_with_at(4, action.near_other_player != 0 ? "Yes" : "No"));
            EXPECT_TRUE(ends_at(5, " " + std::to_string(action.group)));
            EXPECT_TRUE(starts_with_at(6, action.building_selected != 0 ? "Yes" : "No"));
        }
        EXPECT_TRUE(widest_action) << "the Action column is wider than its widest text";
    }
}

TEST_F(ReplayCommands, StatsJsonIsTheTwoTablesInTheirOrder)
{
    const Replay replay = opened_game();
    const CliRun result = run("stats --json --player 1 '" + game_path() + "'");
    ASSERT_EQ(result.status, 0);
    const auto lines = lines_of(result.out);
    // Both tables are in a single object on one line, unlike the actions command, which writes an
    // object for each row.
    ASSERT_EQ(lines.size(), 1u);
    const json tables = json::parse(lines[0]);
    EXPECT_EQ(keys_of(tables), (std::vector<std::string>{"commands", "reasons"}));

    // Made by the same functions and with the same sort order that the command is expected to use.
    // The rows are compared place by place, so a different order fails as well as a different
    // figure.
    const auto commands = command_statistics(replay.actions, 1, sort_ascending, replay.game_version());
    ASSERT_EQ(tables["commands"].size(), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const json& row = tables["commands"][i];
        EXPECT_EQ(keys_of(row), (std::vector<std::string>{"name", "total", "total_share", "valid", "valid_share"}));
        EXPECT_EQ(row["name"], commands[i].name);
        EXPECT_EQ(row["total"], commands[i].total);
        // Shares are fractional numbers that have been through text, so the smallest rounding
        // differences are allowed; the counts have to be equal.
        EXPECT_DOUBLE_EQ(row["valid_share"].get<double>(), commands[i].valid_share);
    }
    const auto reasons = reason_statistics(replay.actions, 1, sort_ascending);
    ASSERT_EQ(tables["reasons"].size(), reasons.size());
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        const json& row = tables["reasons"][i];
        EXPECT_EQ(keys_of(row), (std::vector<std::string>{"name", "invalidated", "share"}));
        EXPECT_EQ(row["name"], reasons[i].name);
        EXPECT_EQ(row["invalidated"], reasons[i].invalidated);
    }
    // The attacks are listed under their order: there is no row for the Attack command.
    bool attack_move = false;
    bool attack = false;
    for (const json& row : tables["commands"]) {
        attack_move = attack_move || row["name"] == "Attack Move";
        attack = attack || row["name"] == "Attack";
    }
    EXPECT_TRUE(attack_move);
    EXPECT_FALSE(attack);
}

TEST_F(ReplayCommands, StatsTextShowsSharesWithOneDecimal)
{
    const Replay replay = opened_game();
    const auto lines = lines_of(run("stats --player 1 '" + game_path() + "'").out);
    const auto commands = command_statistics(replay.actions, 1, sort_ascending, replay.game_version());
    const auto reasons = reason_statistics(replay.actions, 1, sort_ascending);
    // A title line, the command rows, an empty line, a second title line and the reason rows. With
    // n commands the empty line is therefore at 1 + n, the second title at 2 + n and the first
    // reason at 3 + n.
    ASSERT_EQ(lines.size(), 1 + commands.size() + 1 + 1 + reasons.size());
    // Writes a share as the table should show it: 66.666 becomes 66.7%. The shares are already in
    // percent and are not multiplied here.
    auto percent = [](double share) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f%%", share);
        return std::string(text);
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string& line = lines[1 + i];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.rfind(commands[i].name + " ", 0), 0u);
        // This share stands in the middle of the row. The spaces on both sides keep 5.0% from
        // being found inside 15.0%.
        EXPECT_NE(line.find(" " + percent(commands[i].total_share) + " "), std::string::npos);
        // The last column has to end the line, with no spaces after it.
        EXPECT_EQ(line.substr(line.size() - percent(commands[i].valid_share).size()), percent(commands[i].valid_share));
    }
    EXPECT_EQ(lines[1 + commands.size()], "");
    EXPECT_EQ(lines[2 + commands.size()].rfind("Reason ", 0), 0u);
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        const std::string& line = lines[3 + commands.size() + i];
        EXPECT_EQ(line.rfind(reasons[i].name + " ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - percent(reasons[i].share).size()), percent(reasons[i].share)) << line;
    }
}

// A scan writes the catalogue file unless the file is read-only, which it leaves as it is with a
// warning; the scan itself still succeeds.
TEST_F(ReplayCommands, ScanLeavesAReadOnlyCatalogueAsItIs)
{
    // The catalogue lies outside the scanned folder, which holds a single replay, so the scan has
    // exactly one file to find.
    const fs::path catalogue = *folder_ / "catalogue.dat";
    const fs::path replays = *folder_ / "scanned";
    fs::create_directories(replays);
    fs::copy_file(game_path(), replays / "game.rep", fs::copy_options::overwrite_existing);
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        // Written anew on each pass, because the scan of the first pass changes it. Both passes
        // then start from the same two bytes, and the replay is new to the catalogue each time.
        test::write_file(catalogue, std::string(2, '\0'));
        fs::permissions(catalogue, read_only ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write);
        const CliRun result = run_cli("scan --catalog '" + catalogue.string() + "' '" + replays.string() + "'", *folder_);
        EXPECT_EQ(result.status, 0);
        // Expected on both passes: the scan reports the new file even when the result cannot be
        // stored.
        EXPECT_NE(result.out.find("1 file(s) was appended"), std::string::npos) << result.out;
        const std::string warning =
            "vantora-cli scan: the catalogue file '" + catalogue.string() + "' is read-only: it was left as it is\n";
        // Comparing with read_only checks both directions at once: the warning must be there for
        // the read-only file and must be absent for the writable one.
        EXPECT_EQ(result.err.find(warning) != std::string::npos, read_only) << result.err;
        // The same for the content: the two bytes must have survived when the file is read-only,
        // and must have been replaced when it is not.
        EXPECT_EQ(test::read_file(catalogue) == std::string(2, '\0'), read_only);
        // Gives the owner write access back, so that the file can be written again under this
        // name.
        fs::permissions(catalogue, fs::perms::owner_all);
    }
}

}  // namespace
}  // namespace vantora
