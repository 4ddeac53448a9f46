#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>

#include "replay/replay.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/classic_texts.h"
#include "views/statistics_report.h"

namespace vantora {
namespace {

// A header text with its terminating zero, over whatever the fixture wrote there.
void put_text(Replay& replay, std::size_t at, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        replay.header.bytes[at + i] = static_cast<std::uint8_t>(text[i]);
    replay.header.bytes[at + text.size()] = 0;
}

// The report of a loaded replay takes its figures from the replay's own summary: the counted
// actions after frame 2856, the averages up to each player's last action, and the game's last
// action of any player number as the duration.
TEST(StatisticsReport, FiguresOfALoadedReplay)
{
    test::CommandBuilder commands;
    commands.player(0).at(100).stop();  // inside the first 120 seconds: not counted
    for (std::uint32_t frame : {2857u, 3000u, 4000u, 5000u, 5256u})
        commands.at(frame).stop();
    commands.player(5).at(30000).stop();  // slot 5 is empty: it shows nowhere but in the duration

    test::Slots slots;
    slots.kind[3] = 1;
    slots.race[3] = 7;
    Replay replay = test::make_replay(commands, slots);
    // Two of the five counted actions of slot 0 are invalidated.
    replay.actions[2].reason = 5;
    replay.actions[4].reason = 7;
    put_text(replay, 24, "a&b");
    put_text(replay, 72, "<me>");
    put_text(replay, 97, "\x03Lost Temple");
    put_text(replay, 161 + 11, "Ann");
    put_text(replay, 161 + 36 + 11, "\x06" "Bo");
    put_text(replay, 161 + 3 * 36 + 11, "Cy");

    // 2400 frames after the exclusion are 100 seconds: 5 counted actions give apm 3, the 3 effective
    // ones eapm 1, so the redundancy is 100 - 33 = 67, past the full-red threshold.
    const std::string expected =
        "<html><body bgcolor=black><p><table border cellspacing=3 cellpadding=5 bgcolor=gainsboro width=90%>"
        "<tr><td bgcolor=darkkhaki>Map</td><td bgcolor=darkgray>Lost Temple</td></tr>"
        "<tr><td bgcolor=darkkhaki>Game Name</td><td bgcolor=darkgray>a&amp;b</td></tr>"
        "<tr><td bgcolor=darkkhaki>Game Creator</td><td bgcolor=darkgray>&lt;me&gt;</td></tr>"
        "<tr><td bgcolor=darkkhaki>Game Duration</td><td bgcolor=darkgray>00:21:00</td></tr></table></p>"
        "<p><table border cellspacing=3 cellpadding=5 bgcolor=gainsboro><tr bgcolor=silver><td>Player Name</td>"
        "<td>Race</td><td>Actions</td><td>Average APM</td><td>Average EAPM</td><td>Redundancy</td></tr>"
        "<tr><td bgcolor=darkkhaki><font size=5>Ann</td></font><td bgcolor=darkgray><font size=5>Terran</td></font>"
        "<td bgcolor=darkgray><font size=5>5</td></font><td bgcolor=darkgray align=right><font size=5>3</td></font>"
        "<td bgcolor=darkgray align=right><font size=7>1</td></font><td bgcolor=darkgray align=right>"
        "<font size=5 color=#FF0000>67%</td></font></tr>"
        "<tr><td bgcolor=darkkhaki><font size=5>Bo</td></font><td bgcolor=darkgray><font size=5>Terran</td></font>"
        "<td bgcolor=darkgray><font size=5>0</td></font><td bgcolor=darkgray align=right><font size=5>0</td></font>"
        "<td bgcolor=darkgray align=right><font size=7>0</td></font><td bgcolor=darkgray align=right>"
        "<font size=5 color=#000000>0%</td></font></tr>"
        "<tr><td bgcolor=darkkhaki><font size=5>Cy</td></font><td bgcolor=darkgray><font size=5>Random</td></font>"
        "<td bgcolor=darkgray><font size=5>0</td></font><td bgcolor=darkgray align=right><font size=5>0</td></font>"
        "<td bgcolor=darkgray align=right><font size=7>0</td></font><td bgcolor=darkgray align=right>"
        "<font size=5 color=#000000>0%</td></font></tr>"
        "</table></p><p><font color=silver>Note: actions during first 120 seconds are not counted in APM/EAPM"
        "</font></p></body></html>";
    EXPECT_EQ(build_statistics_report(replay), expected);
}

TEST(StatisticsReport, ReplayNotLoadedListsNoPlayer)
{
    test::CommandBuilder commands;
    commands.player(0).at(5000).stop();
    Replay replay = test::make_replay(commands);
    replay.loaded = false;
    const std::string report = build_statistics_report(replay);
    EXPECT_NE(report.find("<td>Redundancy</td></tr></table></p>"), std::string::npos) << report;
}

// A newer replay's texts are UTF-8: every character beyond ASCII is written as a reference, so the
// report stays ASCII; the names come from the names section, uncut.
TEST(StatisticsReport, NewerReplayWritesCharacterReferences)
{
    test::ReplayBuilder builder;
    builder.format(test::FileFormat::v1_21)
        .map("\x03\xEA\xB0\x80 & \xEB\x82\x98<")
        .game_name("caf\xC3\xA9")
        .creator("\xF0\x9F\x8E\xAE")
        .player(0, "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80")
        .player(1, "Bo\xFF")
        .commands(test::CommandBlocks().block(10, {0x00, 0x1A, 0x00}).block(20, {0x01, 0x1A, 0x00}).bytes());
    std::istringstream stream = builder.stream();
    Replay replay;
    replay.load(stream);
    replay.analyse_actions();
    replay.compute_local_rates(60);
    const std::string report = build_statistics_report(replay);
    EXPECT_NE(report.find("<td bgcolor=darkgray>&#xAC00; &amp; &#xB098;&lt;</td>"), std::string::npos);
    EXPECT_NE(report.find("<td bgcolor=darkgray>caf&#xE9;</td>"), std::string::npos);
    EXPECT_NE(report.find("<td bgcolor=darkgray>&#x1F3AE;</td>"), std::string::npos);
    EXPECT_NE(report.find("<font size=5>&#xBC15;&#xC131;&#xC900;&#xBC15;&#xC131;&#xC900;&#xBC15;&#xC131;&#xC900;</td>"),
              std::string::npos);
    EXPECT_NE(report.find("<font size=5>Bo</td>"), std::string::npos);
    EXPECT_TRUE(std::all_of(report.begin(), report.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

// A classic replay's texts, written in the code pages of their clients, are decoded and then
// written as references like those of newer files.
TEST(StatisticsReport, ClassicCodePageTextsWriteCharacterReferences)
{
    std::istringstream stream = test::classic_replay_with_code_page_texts().stream();
    Replay replay;
    replay.load(stream);
    replay.analyse_actions();
    replay.compute_local_rates(60);
    const std::string report = build_statistics_report(replay);
    const std::string korean = "&#xD64D;&#xAE38;&#xB3D9;";  // 홍길동
    const std::string western = "J&#xF6;rg M&#xFC;ller Ren&#xE9;&#x2122;";
    const std::string mixed = "[KR]&#xC774;&#xC81C;&#xB3D9;";
    for (const std::string& cell : {"<td bgcolor=darkgray>" + korean + "</td>", "<td bgcolor=darkgray>" + western + "</td>",
                                    "<td bgcolor=darkgray>" + mixed + "</td>", "<font size=5>" + korean + "</td>",
                                    "<font size=5>" + western + "</td>", "<font size=5>" + mixed + "</td>",
                                    "<font size=5>" + korean + korean + korean + korean + "</td>"}) {
        SCOPED_TRACE(cell);
        EXPECT_NE(report.find(cell), std::string::npos);
    }
    EXPECT_TRUE(std::all_of(report.begin(), report.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

}  // namespace
}  // namespace vantora
