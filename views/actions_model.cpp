#include "views/actions_model.h"

#include <algorithm>
#include <cstdio>
#include <ranges>

#include "analysis/reason_statistics.h"
#include "replay/describe_action.h"
#include "replay/game_header.h"
#include "replay/game_time.h"
#include "replay/names.h"
#include "replay/replay.h"

namespace vantora {

namespace {

std::string yes_no(std::uint8_t flag)
{
    return flag != 0 ? "Yes" : "No";
}

}  // namespace

void ActionCopy::assign(std::span<const Action> records, std::span<const std::uint8_t> command_data)
{
    // Where each record's parameters start in the new bytes: the command section comes first,
    // then the bytes of the records that point elsewhere. The spans are set once all bytes are
    // in place, since growing the bytes moves them.
    std::vector<std::uint8_t> bytes(command_data.begin(), command_data.end());
    std::vector<std::size_t> offsets;
    offsets.reserve(records.size());
    const auto section = reinterpret_cast<std::uintptr_t>(command_data.data());
    for (const Action& record : records) {
        const auto at = reinterpret_cast<std::uintptr_t>(record.params.data());
        if (at >= section && at - section <= command_data.size() &&
            record.params.size() <= command_data.size() - (at - section)) {
            offsets.push_back(at - section);
        } else {
            offsets.push_back(bytes.size());
            bytes.insert(bytes.end(), record.params.begin(), record.params.end());
        }
    }

    std::vector<Action> copy(records.begin(), records.end());
    for (std::size_t i = 0; i < copy.size(); ++i)
        copy[i].params = std::span<const std::uint8_t>(bytes.data() + offsets[i], records[i].params.size());
    bytes_ = std::move(bytes);
    records_ = std::move(copy);

    // A counting sort by slot keeps each slot's records in stream order.
    std::array<std::size_t, 257> start{};
    for (const Action& record : records_)
        ++start[record.slot + 1u];
    for (std::size_t slot = 1; slot < start.size(); ++slot)
        start[slot] += start[slot - 1];
    std::array<std::size_t, 256> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    by_slot_.assign(records_.size(), nullptr);
    for (const Action& record : records_)
        by_slot_[next[record.slot]++] = &record;
    slot_start_ = start;
}

void ActionCopy::assign(const Replay& replay)
{
    assign(replay.actions, replay.command_data.span());
}

void ActionCopy::clear()
{
    by_slot_.clear();
    slot_start_.fill(0);
    records_.clear();
    bytes_.clear();
}

std::span<const Action* const> ActionCopy::player_actions(int slot) const
{
    if (slot < 0 || slot > 255)
        return {};
    const auto at = static_cast<std::size_t>(slot);
    return std::span<const Action* const>(by_slot_).subspan(slot_start_[at], slot_start_[at + 1] - slot_start_[at]);
}

std::string player_choice_text(std::string_view name, std::uint8_t race, const PlayerSummary& summary)
{
    // Put together rather than formatted, so that a '%' in a name stays a character.
    return std::string(name) + " (" + race_name(race) + ", APM = " + std::to_string(summary.apm) +
           ", EAPM = " + std::to_string(summary.eapm) + ")";
}

std::vector<PlayerChoice> player_choices(const Replay& replay)
{
    const GameSummary summary = replay.summarize();
    std::vector<PlayerChoice> choices;
    for (const int slot : replay.players()) {
        const PlayerSlot player = replay.header.slot(slot);
        choices.push_back({slot, player_choice_text(replay.player_name(slot), player.race,
                                                    summary.players[static_cast<std::size_t>(slot)])});
    }
    return choices;
}

std::string action_cell(const Action& action, int column, int game_version)
{
    switch (column) {
    case 0: return format_hms(frames_to_seconds(action.frame));
    case 1: return describe_action(action, game_version);
    case 2: return std::string(reason_texts[action.reason]);
    // The step is stored unsigned; the list shows it as the signed number it stands for.
    case 3: return std::to_string(static_cast<std::int32_t>(action.reason_order));
    case 4: return yes_no(action.near_other_player);
    case 5: return std::to_string(action.group);
    case 6: return yes_no(action.building_selected);
    default: return {};
    }
}

std::uint32_t action_colour(const Action& action)
{
    return reason_colour(action.reason);
}

std::uint32_t reason_colour(std::uint8_t reason)
{
    return reason != 0 ? invalidated_colour : effective_colour;
}

void ActionRows::show(std::span<const Action* const> actions, int game_version)
{
    rows_ = actions;
    game_version_ = game_version;
}

void ActionRows::clear()
{
    rows_ = {};
}

std::string share_text(double share)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", share);
    return text;
}

// The statistics deliver their rows in ascending order of count; the page shows them the other
// way round, as a list that takes each row in at its top would.
TableRows reason_table(std::span<const Action> actions, int slot)
{
    const std::vector<ReasonStatRow> rows = reason_statistics(actions, slot, sort_ascending);
    TableRows table;
    for (const ReasonStatRow& row : rows | std::views::reverse)
        table.push_back({row.name, std::to_string(row.invalidated), share_text(row.share)});
    return table;
}

TableRows command_table(std::span<const Action> actions, int slot, int game_version)
{
    const std::vector<CommandStatRow> rows = command_statistics(actions, slot, sort_ascending, game_version);
    TableRows table;
    for (const CommandStatRow& row : rows | std::views::reverse)
        table.push_back({row.name, std::to_string(row.total), share_text(row.total_share), std::to_string(row.valid),
                         share_text(row.valid_share)});
    return table;
}

}  // namespace vantora
