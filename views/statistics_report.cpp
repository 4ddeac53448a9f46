#include "views/statistics_report.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "replay/game_time.h"
#include "replay/replay.h"
#include "replay/utf8_text.h"

namespace vantora {

namespace {

// Seconds at the start of a game whose actions the averages leave out.
constexpr unsigned startup_exclusion_seconds = 120;

// A cleaned replay text in the report: the three characters that HTML would read as markup are
// written as entities, and every character beyond ASCII as a numeric character reference, so that
// the report is ASCII and shows the same whatever encoding a browser assumes. Texts of ASCII only
// come out as they always did.
std::string html_text(std::string_view clean)
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    while (!clean.empty()) {
        const Utf8Character character = next_utf8_character(clean);
        if (character.length == 0) {
            clean.remove_prefix(1);  // cleaned texts have no such bytes
            continue;
        }
        clean.remove_prefix(character.length);
        switch (character.code_point) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            if (character.code_point < 0x80) {
                out += static_cast<char>(character.code_point);
                break;
            }
            std::string hex;
            for (char32_t rest = character.code_point; rest != 0; rest >>= 4)
                hex.insert(hex.begin(), digits[rest & 0x0F]);
            out += "&#x" + hex + ";";
        }
    }
    return out;
}

// The cleaned texts of the report, taken from the replay before any is written.
struct ReportPlayer {
    std::string name;
    std::uint8_t race;
    const PlayerSummary& figures;
};

struct ReportTexts {
    std::string map_name;
    std::string game_name;
    std::string creator_name;
    std::vector<ReportPlayer> players;
};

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

void player_row(std::string& out, const ReportPlayer& row)
{
    const PlayerSummary& player = row.figures;
    const std::uint32_t redundancy_percent = redundancy(player);
    out += "<tr>";
    player_cell(out, "<td bgcolor=darkkhaki><font size=5>", html_text(row.name));
    player_cell(out, "<td bgcolor=darkgray><font size=5>", race_name(row.race));
    player_cell(out, "<td bgcolor=darkgray><font size=5>", std::to_string(player.counted_actions));
    player_cell(out, "<td bgcolor=darkgray align=right><font size=5>", std::to_string(player.apm));
    player_cell(out, "<td bgcolor=darkgray align=right><font size=7>", std::to_string(player.eapm));
    out += "<td bgcolor=darkgray align=right><font size=5 color=";
    out += redundancy_colour(redundancy_percent);
    out += ">";
    out += std::to_string(redundancy_percent);
    out += "%</td></font></tr>";
}

// Each table row is handed to `write` as soon as it is made.
void report(const ReportTexts& texts, const GameSummary& summary, const ReportWrite& write)
{
    std::string out = "<html><body bgcolor=black>";
    out += "<p><table border cellspacing=3 cellpadding=5 bgcolor=gainsboro width=90%>";
    game_row(out, "Map", html_text(texts.map_name));
    game_row(out, "Game Name", html_text(texts.game_name));
    game_row(out, "Game Creator", html_text(texts.creator_name));
    game_row(out, "Game Duration", format_hms(frames_to_seconds(summary.last_action_time)));
    out += "</table></p>";

    out += "<p><table border cellspacing=3 cellpadding=5 bgcolor=gainsboro>";
    out += "<tr bgcolor=silver><td>Player Name</td><td>Race</td><td>Actions</td><td>Average APM</td>"
           "<td>Average EAPM</td><td>Redundancy</td></tr>";
    write(out);
    for (const ReportPlayer& player : texts.players) {
        out.clear();
        player_row(out, player);
        write(out);
    }
    out = "</table></p>";

    out += "<p><font color=silver>Note: actions during first ";
    out += std::to_string(startup_exclusion_seconds);
    out += " seconds are not counted in APM/EAPM</font></p>";
    out += "</body></html>";
    write(out);
}

ReportTexts header_texts(const GameHeader& header, std::span<const int> players, const GameSummary& summary)
{
    ReportTexts texts{strip_codes(header.map_name()), strip_codes(header.game_name()),
                      strip_codes(header.creator_name()), {}};
    for (const int index : players) {
        const PlayerSlot slot = header.slot(index);
        texts.players.push_back({strip_codes(slot.name), slot.race, summary.players.at(static_cast<std::size_t>(index))});
    }
    return texts;
}

ReportTexts replay_texts(const Replay& replay, const GameSummary& summary)
{
    ReportTexts texts{replay.clean_text(replay.header.map_name()), replay.clean_text(replay.header.game_name()),
                      replay.clean_text(replay.header.creator_name()), {}};
    for (const int index : replay.players())
        texts.players.push_back({replay.player_name(index), replay.header.slot(index).race,
                                 summary.players.at(static_cast<std::size_t>(index))});
    return texts;
}

std::string whole_report(const ReportTexts& texts, const GameSummary& summary)
{
    std::string out;
    report(texts, summary, [&out](std::string_view piece) { out += piece; });
    return out;
}

}  // namespace

std::string build_statistics_report(const GameHeader& header, std::span<const int> players,
                                    const GameSummary& summary)
{
    return whole_report(header_texts(header, players, summary), summary);
}

std::string build_statistics_report(const Replay& replay)
{
    const GameSummary summary = replay.summarize();
    return whole_report(replay_texts(replay, summary), summary);
}

void write_statistics_report(const Replay& replay, const ReportWrite& write)
{
    const GameSummary summary = replay.summarize();
    report(replay_texts(replay, summary), summary, write);
}

}  // namespace vantora
