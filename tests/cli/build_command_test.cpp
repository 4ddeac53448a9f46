// vantora-cli build and hotkeys, run as a user runs them, on a replay file written by the
// ReplayBuilder.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/analysis/command_builder.h"
#include "tests/cli/cli_run.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/replay_builder.h"

namespace vantora::test {
namespace {

using json = nlohmann::ordered_json;

// Writes one small replay and a nine-byte damaged file to a temporary folder, runs the tool on
// them and compares what it prints as JSON, CSV and text. The expected lines repeat the frames set
// in game_bytes(), so a change there also moves frames, times and reasons in the tests. The
// fixture writes both files before a test body starts; run() then captures status and output,
// which json_lines() and keys_of() take apart. ordered_json keeps keys in printed order, so the
// order of the fields is checked along with their names.
std::vector<std::string> keys_of(const json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// A line that is not JSON makes json::parse throw, which fails the calling test. Empty output
// gives an empty vector, as the --player 3 case expects.
std::vector<json> json_lines(const std::string& out)
{
    std::vector<json> objects;
    for (const std::string& line : lines_of(out))
        objects.push_back(json::parse(line));
    return objects;
}

// Ann trains six SCVs at one building, the sixth into a full queue, then builds a barracks; Bo
// hatches a drone. Each assigns and selects a group.
std::string game_bytes()
{
    CommandBuilder commands;
    commands.player(0).at(3000).select({5}).at(3002).hotkey_assign(4).at(3010).move(300, 300);
    commands.at(3050).select({6}).at(3060).move(500, 500);
    // Round i recalls group 4 at frame 3100 + 20 * i and trains five frames later, so the last
    // round, i = 5, trains at 3205. That is the item expected with reason 1; at 42 ms a frame it
    // falls at 134.6 s, shown as 00:02:14.
    for (std::uint32_t i = 0; i < 6; ++i)
        commands.at(3100 + 20 * i).hotkey_select(4).at(3105 + 20 * i).train(7);
    commands.at(4000).select({9}).at(4010).build(30, 96, -16, 111);
    // Bo's frames start before Ann's build at 4010 although they are added after it. The tests
    // expect items grouped by player, so the Drone of frame 3220 still comes after the Barracks.
    commands.player(1).at(3200).select({40}).at(3210).hotkey_assign(0).at(3220).hatch(41);
    commands.at(3300).select({41}).at(3310).hotkey_select(0).at(3320).move(900, 900);
    ReplayBuilder builder;
    // The literal is split because a hex escape takes every hex digit that follows: "\x03Bo" would
    // read as \x3B and "o". The tests expect the plain name "Bo", without the code byte.
    builder.player(0, "Ann", race_terran).player(1, "\x03" "Bo", race_zerg).commands(commands.bytes());
    return builder.str();
}

class BuildCommands : public ::testing::Test {
protected:
    BuildCommands()
    {
        // Each stream is a temporary, closed at the end of its statement, so the files are
        // complete before the tool opens them. folder_ can be used here because members are
        // initialised before the constructor body runs.
        std::ofstream(game_path(), std::ios::binary) << game_bytes();
        std::ofstream(short_path(), std::ios::binary) << "too short";
    }

    std::string game_path() const { return folder_ / "game.rep"; }
    std::string short_path() const { return folder_ / "short.rep"; }
    CliRun run(const std::string& arguments) const { return run_cli(arguments, folder_.path()); }

    TempFolder folder_;
};

TEST_F(BuildCommands, BuildJsonGivesEachEffectiveItemAndAllAddsTheIneffectiveOnes)
{
    struct Case {
        const char* options;
        std::vector<std::string> whats;  // "slot:what:reason" of every line
    };
    // The two lists for all players differ by one entry, the SCV with reason 1. A slot without a
    // player is no error: it prints nothing and the status stays 0.
    const std::vector<Case> cases = {
        {"--json", {"0:SCV:0", "0:SCV:0", "0:SCV:0", "0:SCV:0", "0:SCV:0", "0:Barracks:0", "1:Drone:0"}},
        {"--json --all",
         {"0:SCV:0", "0:SCV:0", "0:SCV:0", "0:SCV:0", "0:SCV:0", "0:SCV:1", "0:Barracks:0", "1:Drone:0"}},
        {"--json --player 1", {"1:Drone:0"}},
        {"--json --player 3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const CliRun result = run(std::string("build ") + c.options + " '" + game_path() + "'");
        ASSERT_EQ(result.status, 0) << result.err;
        std::vector<std::string> whats;
        for (const json& item : json_lines(result.out)) {
            EXPECT_EQ(keys_of(item), (std::vector<std::string>{"slot", "player", "frame", "time", "kind", "opcode",
                                                                "what", "reason", "reason_text"}));
            whats.push_back(std::to_string(item["slot"].get<int>()) + ":" + item["what"].get<std::string>() + ":" +
                            std::to_string(item["reason"].get<int>()));
        }
        EXPECT_EQ(whats, c.whats);
    }

    const std::vector<json> all = json_lines(run("build --json --all '" + game_path() + "'").out);
    // Stops the test if items are lacking, since indexes 5 and 7 are read below.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[5], (json{{"slot", 0}, {"player", "Ann"}, {"frame", 3205}, {"time", "00:02:14"},
                            {"kind", "Train"}, {"opcode", 0x1F}, {"what", "SCV"}, {"reason", 1},
                            {"reason_text", "Unit queue overflow"}}));
    // A hatched Drone has the kind Train too; its opcode, 0x23, differs from the 0x1F of the SCV
    // and appears as 35 in CSV.
    EXPECT_EQ(all[7], (json{{"slot", 1}, {"player", "Bo"}, {"frame", 3220}, {"time", "00:02:15"}, {"kind", "Train"},
                            {"opcode", 0x23}, {"what", "Drone"}, {"reason", 0}, {"reason_text", "Valid"}}));
}

TEST_F(BuildCommands, TextAndCsvShowTheSameItems)
{
    const std::vector<std::string> text = lines_of(run("build --all --player 0 '" + game_path() + "'").out);
    // Nine lines are the slot heading, the column titles and seven items, so text[7] is the sixth
    // SCV.
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text[0].rfind("Slot 0: Ann (Terran, APM = ", 0), 0u) << text[0];
    EXPECT_EQ(text[1], "Time      Kind   What      Invalidation Reason");
    EXPECT_EQ(text[7], "00:02:14  Train  SCV       Unit queue overflow");
    EXPECT_EQ(text[8], "00:02:48  Build  Barracks  Valid");
    const std::vector<std::string> effective = lines_of(run("build --player 0 '" + game_path() + "'").out);
    // One item fewer than with --all, and the reason column is gone from the titles as well.
    ASSERT_EQ(effective.size(), 8u);
    EXPECT_EQ(effective[1], "Time      Kind   What");

    // Two files: each row says which file it is from; a damaged file is reported and skipped.
    const CliRun csv = run("build --csv --player 1 '" + game_path() + "' '" + short_path() + "' '" + game_path() + "'");
    // One bad file is enough for status 1, even though the files before and after it are printed.
    EXPECT_EQ(csv.status, 1);
    EXPECT_NE(csv.err.find(short_path() + ": "), std::string::npos);
    EXPECT_EQ(lines_of(csv.out),
              (std::vector<std::string>{"file,slot,player,frame,time,kind,opcode,what,reason,reason_text",
                                        game_path() + ",1,Bo,3220,00:02:15,Train,35,Drone,0,Valid",
                                        game_path() + ",1,Bo,3220,00:02:15,Train,35,Drone,0,Valid"}));
}

TEST_F(BuildCommands, HotkeysGiveEveryGroupInKeyboardOrder)
{
    const CliRun result = run("hotkeys --json --player 0 '" + game_path() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> groups = json_lines(result.out);
    // Unused groups are listed too. Group 0 comes last, as on a keyboard, so groups[3] is group 4
    // and groups[9] is group 0.
    ASSERT_EQ(groups.size(), 10u);
    std::vector<int> order;
    for (const json& group : groups) {
        EXPECT_EQ(keys_of(group), (std::vector<std::string>{"slot", "player", "group", "assign", "add", "select",
                                                             "first_frame", "ineffective_select"}));
        order.push_back(group["group"].get<int>());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    // The five selects after the first repeat the group of the player's last valid action, a Train.
    EXPECT_EQ(groups[3], (json{{"slot", 0}, {"player", "Ann"}, {"group", 4}, {"assign", 1}, {"add", 0}, {"select", 6},
                               {"first_frame", 3002}, {"ineffective_select", 5}}));
    EXPECT_TRUE(groups[9]["first_frame"].is_null());

    const std::vector<std::string> csv = lines_of(run("hotkeys --csv '" + game_path() + "'").out);
    // One header and ten rows for each of two players; rows 10 and 20 are their groups 0. A group
    // never used has an empty first_frame here, where JSON has null.
    ASSERT_EQ(csv.size(), 21u);
    EXPECT_EQ(csv[0], "slot,player,group,assign,add,select,first_frame,ineffective_select");
    EXPECT_EQ(csv[10], "0,Ann,0,0,0,0,,0");
    EXPECT_EQ(csv[20], "1,Bo,0,1,0,1,3210,0");

    const std::vector<std::string> text = lines_of(run("hotkeys --player 1 '" + game_path() + "'").out);
    ASSERT_EQ(text.size(), 12u);
    EXPECT_EQ(text[1], "Group  Assign  Add  Select  First use  Ineffective Select");
    EXPECT_EQ(text[11], "    0       1    0       1  00:02:14                    0");
}

TEST_F(BuildCommands, BadUsageIsStatus2)
{
    // The replay itself is good, so status 2 can come only from the options; a file that fails to
    // load gives 1 instead.
    for (const char* arguments : {"build --player x", "build --json --csv", "hotkeys --all", "hotkeys --player 8"}) {
        SCOPED_TRACE(arguments);
        const CliRun result = run(std::string(arguments) + " '" + game_path() + "'");
        EXPECT_EQ(result.status, 2);
    }
    EXPECT_EQ(run("build").status, 2);
    const CliRun help = run("hotkeys --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: vantora-cli hotkeys", 0), 0u);
}

}  // namespace
}  // namespace vantora::test
