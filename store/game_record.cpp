/*
 * Turns one replay file into a GameRecord: the file is read whole into memory, hashed, then parsed
 * from that same buffer and analysed. The analysis makes one PlayerRecord for each slot the replay
 * lists, then goes over the actions once to add up invalidation reasons and hotkey use. A failure
 * ends the work early and is kept in the record, beside what was filled in before it.
 */
#include "store/game_record.h"

#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

#include <xxhash.h>

#include "analysis/command_fields.h"
#include "analysis/game_summary.h"
#include "replay/replay.h"
#include "store/matchup.h"

namespace vantora {

namespace {

// The first parameter byte of a hotkey action picks the counter; other commands and other values
// change nothing.
void count_hotkeys(const Action& action, PlayerRecord& player)
{
    if (command_of(action) != opcode::hotkey)
        return;
    switch (Params(action).u8(0)) {
    case hotkey_action::assign:
        ++player.hotkey_assigns;
        break;
    case hotkey_action::select:
        ++player.hotkey_selects;
        break;
    case hotkey_action::add:
        ++player.hotkey_adds;
        break;
    default:
        break;
    }
}

void fill_game(Replay& replay, GameRecord& record)
{
    replay.analyse_actions();
    const GameSummary summary = replay.summarize();
    record.format = format_name(replay.format);
    record.game_name = replay.clean_text(replay.header.game_name());
    record.creator = replay.clean_text(replay.header.creator_name());
    record.map = replay.clean_text(replay.header.map_name());
    record.creation_time = replay.header.creation_time();
    record.length_frames = summary.last_action_time;

    std::vector<MatchupPlayer> sides;
    std::array<int, 8> index_of_slot{};
    // record.players has no gaps, so slots need a map to it: with players in slots 1 and 4 only,
    // those map to 0 and 1 and the rest stay -1.
    index_of_slot.fill(-1);
    for (const int slot : replay.players()) {
        const PlayerSlot header_slot = replay.header.slot(slot);
        const PlayerSummary& figures = summary.players[static_cast<std::size_t>(slot)];
        PlayerRecord player;
        player.slot = slot;
        player.name = replay.player_name(slot);
        player.race = race_letter(header_slot.race);
        player.team = header_slot.team;
        player.actions = figures.total_actions;
        player.apm = figures.apm;
        player.eapm = figures.eapm;
        player.redundancy = redundancy(figures);
        index_of_slot[static_cast<std::size_t>(slot)] = static_cast<int>(record.players.size());
        record.players.push_back(std::move(player));
        sides.push_back({header_slot.race, header_slot.team});
    }
    for (const Action& action : replay.actions) {
        // The size test comes first because a slot of 8 or more would index past the array.
        if (action.slot >= index_of_slot.size() || index_of_slot[action.slot] < 0)
            continue;
        PlayerRecord& player = record.players[static_cast<std::size_t>(index_of_slot[action.slot])];
        // Reason 1 goes to element 0 and reason 7 to element 6; 0 and anything above 7 are not
        // counted.
        if (action.reason >= 1 && action.reason <= player.invalidated.size())
            ++player.invalidated[action.reason - 1u];
        count_hotkeys(action, player);
    }
    record.matchup = matchup_text(sides);
    // Both lists were filled in the same loop, so i names the same player in each.
    for (std::size_t i = 0; i < record.players.size(); ++i)
        record.players[i].matchup = matchup_text(sides, i);
}

}  // namespace

GameRecord read_game_record(const std::string& path)
{
    GameRecord record;
    record.path = path;
    try {
        std::ifstream in(path, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.is_open() || in.bad()) {
            record.error = Replay::E(Replay::E::cannot_access).message();
            return record;
        }
        record.opened = true;
        // The hash is taken before the bytes are moved into the stream, and before the load, so a
        // file that fails to load still has one.
        record.hash = XXH3_64bits(bytes.data(), bytes.size());
        std::istringstream stream(std::move(bytes));
        Replay replay;
        replay.load(stream);
        fill_game(replay, record);
    } catch (const Replay::E& error) {
        record.error = error.message();
    } catch (const std::bad_alloc&) {
        record.error = Replay::E(Replay::E::out_of_memory).message();
    } catch (...) {
        record.failure = std::current_exception();
    }
    return record;
}

}  // namespace vantora
