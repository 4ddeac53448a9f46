/*
 * Checks the statistics report built from a header, a list of player slots and a summary, without
 * loading a replay. The headers come from the replay builder and the figures are set by hand, so
 * each test controls exactly what is printed. A slot number in the list selects both the texts in
 * the header and the figures in the summary. The fixed parts of the page are kept as shared
 * strings, which serve as expected text and also as marks for cutting a single player row out of a
 * report.
 */
#include "views/statistics_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/replay_builder.h"

namespace vantora {
namespace {

// The header as the loader finds it in the file the builder writes.
GameHeader header_of(const test::ReplayBuilder& builder)
{
    GameHeader header;
    header.bytes = builder.header();
    return header;
}

// Two players in slots 0 and 1, with plain texts that need neither decoding nor escaping.
GameHeader example_header()
{
    return header_of(test::ReplayBuilder()
                         .game_name("friendly")
                         .creator("Ann")
                         .map("Plateau")
                         .player(0, "Ann", test::race_protoss)
                         .player(1, "Bo", test::race_zerg));
}

// Sets only the three figures the player row is made from; the other fields keep their defaults.
// Nothing ties the values together, so a test may pick rates that do not match the count.
PlayerSummary figures(std::uint32_t counted, std::uint32_t apm, std::uint32_t eapm)
{
    PlayerSummary player;
    player.counted_actions = counted;
    player.apm = apm;
    player.eapm = eapm;
    return player;
}

// Reports are compared character by character, so a change to the page's markup, even to a space,
// has to be repeated in these strings.
const std::string head = "<html><body bgcolor=black><p><table border cellspacing=3 cellpadding=5 bgcolor=gainsboro width=90%>";
const std::string player_table_head =
    "<p><table border cellspacing=3 cellpadding=5 bgcolor=gainsboro><tr bgcolor=silver><td>Player Name</td>"
    "<td>Race</td><td>Actions</td><td>Average APM</td><td>Average EAPM</td><td>Redundancy</td></tr>";
// Begins with the end of the player table, so a report without players ends in player_table_head
// followed directly by this text.
const std::string tail = "</table></p><p><font color=silver>Note: actions during first 120 seconds are not counted in "
                         "APM/EAPM</font></p></body></html>";

// The redundancy is what remains of 100 after the whole percentage of eapm in apm. For slot 0, 110
// of 157 is 70.06, cut to 70, which leaves 30%. For slot 1, 76 of 136 is 55.9, cut to 55, which
// leaves 45%; rounding to the nearest would give 44%.
TEST(StatisticsReport, TwoPlayerGame)
{
    GameSummary summary;
    summary.players[0] = figures(3000, 157, 110);
    summary.players[1] = figures(2500, 136, 76);
    summary.last_action_time = 30000;
    // The rows follow this list, so its order is the order of the players in the report.
    const std::vector<int> players{0, 1};

    const std::string expected =
        head +
        "<tr><td bgcolor=darkkhaki>Map</td><td bgcolor=darkgray>Plateau</td></tr>"
        "<tr><td bgcolor=darkkhaki>Game Name</td><td bgcolor=darkgray>friendly</td></tr>"
        "<tr><td bgcolor=darkkhaki>Game Creator</td><td bgcolor=darkgray>Ann</td></tr>"
        "<tr><td bgcolor=darkkhaki>Game Duration</td><td bgcolor=darkgray>00:21:00</td></tr></table></p>" +
        player_table_head +
        "<tr><td bgcolor=darkkhaki><font size=5>Ann</td></font><td bgcolor=darkgray><font size=5>Protoss</td></font>"
        "<td bgcolor=darkgray><font size=5>3000</td></font><td bgcolor=darkgray align=right><font size=5>157</td>"
        "</font><td bgcolor=darkgray align=right><font size=7>110</td></font><td bgcolor=darkgray align=right>"
        "<font size=5 color=#000000>30%</td></font></tr>"
        "<tr><td bgcolor=darkkhaki><font size=5>Bo</td></font><td bgcolor=darkgray><font size=5>Zerg</td></font>"
        "<td bgcolor=darkgray><font size=5>2500</td></font><td bgcolor=darkgray align=right><font size=5>136</td>"
        "</font><td bgcolor=darkgray align=right><font size=7>76</td></font><td bgcolor=darkgray align=right>"
        "<font size=5 color=#B40000>45%</td></font></tr>" +
        tail;
    EXPECT_EQ(build_statistics_report(example_header(), players, summary), expected);
}

// The player row of slot 0 alone, from its name cell to its end.
std::string only_player_row(const GameHeader& header, const PlayerSummary& player)
{
    GameSummary summary;
    summary.players[0] = player;
    const std::vector<int> players{0};
    const std::string report = build_statistics_report(header, players, summary);
    // Both marks occur once. The first table also ends in "</table></p>", but a table follows it
    // and not the note, so the search for the tail does not stop there.
    const std::size_t begin = report.find(player_table_head);
    const std::size_t end = report.find(tail);
    // Without this check a missing mark would make substr throw or cut at a wrong place. The text
    // returned matches no expected row, so the comparison fails with a readable message.
    if (begin == std::string::npos || end == std::string::npos)
        return "(report without its player table)";
    return report.substr(begin + player_table_head.size(), end - begin - player_table_head.size());
}

TEST(StatisticsReport, RedundancyFigureAndColour)
{
    struct Case {
        std::uint32_t apm, eapm;
        std::string cell;
    };
    // Up to 35% the figure stays black. From 36% the red part is four times the percentage, capped
    // at 255: 36 gives 144 or 90 in hexadecimal, 63 gives 252 or FC, and 64 would give 256, so it
    // stays at FF. An apm of 0 has to give 0% without a division by zero.
    const std::vector<Case> cases = {
        {0, 0, "#000000>0%"},     {100, 100, "#000000>0%"},  {100, 65, "#000000>35%"},
        {100, 64, "#900000>36%"}, {100, 55, "#B40000>45%"},  {100, 37, "#FC0000>63%"},
        {100, 36, "#FF0000>64%"}, {100, 0, "#FF0000>100%"},  {157, 110, "#000000>30%"},
        {3, 1, "#FF0000>67%"},
    };
    const GameHeader header = header_of(test::ReplayBuilder().player(0, "Cy", test::race_terran));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.apm) + "/" + std::to_string(c.eapm));
        // The count of 7 has no part in the redundancy and must come out unchanged in its own
        // cell.
        const std::string row = only_player_row(header, figures(7, c.apm, c.eapm));
        EXPECT_EQ(row, "<tr><td bgcolor=darkkhaki><font size=5>Cy</td></font><td bgcolor=darkgray><font size=5>"
                       "Terran</td></font><td bgcolor=darkgray><font size=5>7</td></font><td bgcolor=darkgray "
                       "align=right><font size=5>" +
                           std::to_string(c.apm) +
                           "</td></font><td bgcolor=darkgray align=right><font size=7>" + std::to_string(c.eapm) +
                           "</td></font><td bgcolor=darkgray align=right><font size=5 color=" + c.cell +
                           "</td></font></tr>");
    }
}

TEST(StatisticsReport, ReplayTextsLoseTheirCodesAreDecodedAndEscaped)
{
    struct Case {
        const char* what;
        std::string raw;
        std::string shown;
    };
    // The literals are split because a hexadecimal escape takes in every hexadecimal digit after
    // it: "\x03A" would be one character and not a code followed by A. Bytes 03 and 06 vanish from
    // the shown text, while E9 becomes a reference. Quotes stay as they are, and the text "&amp;"
    // is escaped once more, so a reader of the page sees what the replay holds.
    const std::vector<Case> cases = {
        {"colour codes and a byte of code page 1252", "\x03" "A\x06" "b\xE9" "c", "Ab&#xE9;c"},
        {"only bytes of code page 1252", "\x80\xFF\xC4", "&#x20AC;&#xFF;&#xC4;"},
        {"code page 949", "\xC8\xAB\xB1\xE6", "&#xD64D;&#xAE38;"},
        {"markup characters", "<b>&\"'", "&lt;b&gt;&amp;\"'"},
        {"entity-looking text", "&amp;", "&amp;amp;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same raw text goes into the map, game name, creator and player name, so every place
        // that prints a replay text has to treat it alike.
        const GameHeader header =
            header_of(test::ReplayBuilder().map(c.raw).game_name(c.raw).creator(c.raw).player(0, c.raw, 3));
        const std::string row = only_player_row(header, {});
        // Cutting at the first "</td>" leaves the name cell alone, and comparing it whole shows
        // that nothing stands before or after the decoded name.
        EXPECT_EQ(row.substr(0, row.find("</td>")), "<tr><td bgcolor=darkkhaki><font size=5>" + c.shown);
        EXPECT_NE(row.find("<font size=5>Random</td>"), std::string::npos);

        const std::vector<int> none;
        // With no player listed, the report contains the text only in the table of game details.
        // The searched string joins label and value, so a value in the wrong row is not found.
        const std::string report = build_statistics_report(header, none, GameSummary{});
        for (const char* label : {"Map", "Game Name", "Game Creator"}) {
            SCOPED_TRACE(label);
            const std::string cell = std::string("<td bgcolor=darkkhaki>") + label + "</td><td bgcolor=darkgray>" +
                                     c.shown + "</td></tr>";
            EXPECT_NE(report.find(cell), std::string::npos) << report;
        }
    }
}

TEST(StatisticsReport, NoActivePlayerLeavesTheHeaderRowOnly)
{
    // The header still names two players, but rows come from the list alone, so neither of them
    // may appear.
    const std::vector<int> none;
    const std::string report = build_statistics_report(example_header(), none, GameSummary{});
    // If the table head were missing, find would return npos and substr would throw, which also
    // fails the test.
    EXPECT_EQ(report.substr(report.find(player_table_head)), player_table_head + tail);
    EXPECT_NE(report.find("<td bgcolor=darkkhaki>Map</td><td bgcolor=darkgray>Plateau</td></tr>"), std::string::npos);
    EXPECT_NE(report.find("Game Duration</td><td bgcolor=darkgray>00:00:00</td>"), std::string::npos);
}

TEST(StatisticsReport, DurationFromTheLastActionFrame)
{
    struct Case {
        std::uint32_t frame;
        std::string shown;
    };
    // 23.8 frames a second; hours are not limited to two digits.
    const std::vector<Case> cases = {
        {0, "00:00:00"}, {23, "00:00:00"}, {24, "00:00:01"}, {30000, "00:21:00"},
        {8568010, "100:00:00"}, {0xFFFFFFFFu, "50128:00:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        GameSummary summary;
        summary.last_action_time = c.frame;
        const std::vector<int> none;
        // An empty header is enough here, because the duration comes from the summary alone.
        const std::string report = build_statistics_report(GameHeader{}, none, summary);
        EXPECT_NE(report.find("Game Duration</td><td bgcolor=darkgray>" + c.shown + "</td>"), std::string::npos);
    }
}

}  // namespace
}  // namespace vantora
