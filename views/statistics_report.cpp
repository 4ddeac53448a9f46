#include "views/statistics_report.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

namespace {

// Seconds at the start of a game whose actions the averages leave out.
constexpr unsigned startup_exclusion_seconds = 120;

// Replay texts are shown without their colour codes and with the three characters that HTML
// would read as markup written as entities.
std::string html_text(std::string_view raw)
{
    std::string out;
    for (char c : strip_codes(raw)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// The redundancy figure turns red from 36% on, full red from 64%. A player without actions to
// count stays black: redundancy is 0 when apm is.
std::string redundancy_colour(std::uint32_t redundancy_percent)
{
    std::uint32_t red = 0;
    if (redundancy_percent > 35)
        red = std::min<std::uint32_t>(redundancy_percent * 4, 255);
    constexpr char digits[] = "0123456789ABCDEF";
    std::string colour = "#";
    colour += digits[red >> 4];
    colour += digits[red & 0x0F];
    return colour + "0000";
}

void game_row(std::string& out, std::string_view label, std::string_view value)
{
    out += "<tr><td bgcolor=darkkhaki>";
    out += label;
    out += "</td><td bgcolor=darkgray>";
    out += value;
    out += "</td></tr>";
}

// A cell closes its td before its font. The tags cross, which browsers accept, and the report
// keeps that form byte for byte.
void player_cell(std::string& out, std::string_view opening, std::string_view value)
{
    out += opening;
    out += value;
    out += "</td></font>";
}

void player_row(std::string& out, const PlayerSlot& slot, const PlayerSummary& player)
{
    const std::uint32_t redundancy_percent = redundancy(player);
    out += "<tr>";
    player_cell(out, "<td bgcolor=darkkhaki><font size=5>", html_text(slot.name));
    player_cell(out, "<td bgcolor=darkgray><font size=5>", race_name(slot.race));
    player_cell(out, "<td bgcolor=darkgray><font size=5>", std::to_string(player.counted_actions));
    player_cell(out, "<td bgcolor=darkgray align=right><font size=5>", std::to_string(player.apm));
    player_cell(out, "<td bgcolor=darkgray align=right><font size=7>", std::to_string(player.eapm));
    out += "<td bgcolor=darkgray align=right><font size=5 color=";
    out += redundancy_colour(redundancy_percent);
    out += ">";
    out += std::to_string(redundancy_percent);
    out += "%</td></font></tr>";
}

}  // namespace

std::string build_statistics_report(const GameHeader& header, std::span<const int> players,
                                    const GameSummary& summary)
{
    std::string out = "<html><body bgcolor=black>";
    out += "<p><table border cellspacing=3 cellpadding=5 bgcolor=gainsboro width=90%>";
    game_row(out, "Map", html_text(header.map_name()));
    game_row(out, "Game Name", html_text(header.game_name()));
    game_row(out, "Game Creator", html_text(header.creator_name()));
    game_row(out, "Game Duration", format_hms(frames_to_seconds(summary.last_action_time)));
    out += "</table></p>";

    out += "<p><table border cellspacing=3 cellpadding=5 bgcolor=gainsboro>";
    out += "<tr bgcolor=silver><td>Player Name</td><td>Race</td><td>Actions</td><td>Average APM</td>"
           "<td>Average EAPM</td><td>Redundancy</td></tr>";
    for (int index : players)
        player_row(out, header.slot(index), summary.players.at(static_cast<std::size_t>(index)));
    out += "</table></p>";

    out += "<p><font color=silver>Note: actions during first ";
    out += std::to_string(startup_exclusion_seconds);
    out += " seconds are not counted in APM/EAPM</font></p>";
    out += "</body></html>";
    return out;
}

std::string build_statistics_report(const Replay& replay)
{
    const std::vector<int> players = replay.players();
    return build_statistics_report(replay.header, players, replay.summarize());
}

}  // namespace vantora
