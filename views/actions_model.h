#pragma once

// What the Actions page shows, computed without a window: the player choices, the rows of the
// action list and of the command and reason tables, and the page's own copy of the actions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/game_summary.h"
#include "replay/action.h"

namespace vantora {

class Replay;

// A copy of a replay's actions that owns the bytes their parameters point into. A replay's records
// point into its command section, which its next load releases before it reads anything; the copy
// keeps a copy of that section with its records pointing into it, so that it stays readable
// whether that load succeeds or fails.
class ActionCopy {
public:
    ActionCopy() = default;
    // The records point into the copy's own bytes: a move keeps the bytes where they are, a copy
    // would leave the new records pointing into the old bytes.
    ActionCopy(const ActionCopy&) = delete;
    ActionCopy& operator=(const ActionCopy&) = delete;
    ActionCopy(ActionCopy&&) noexcept = default;
    ActionCopy& operator=(ActionCopy&&) noexcept = default;

    // Replaces the copy by `records`, whose parameters lie in `command_data`. A record whose
    // parameters lie elsewhere (one made by hand rather than decoded) brings its bytes along.
    void assign(std::span<const Action> records, std::span<const std::uint8_t> command_data);
    void assign(const Replay& replay);
    void clear();

    std::span<const Action> actions() const { return records_; }
    // The actions of one slot in stream order, found without a walk over all of them.
    std::span<const Action* const> player_actions(int slot) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<Action> records_;
    // The records grouped by slot, each group in stream order; group s is the range from
    // slot_start_[s] to slot_start_[s + 1].
    std::vector<const Action*> by_slot_;
    std::array<std::size_t, 257> slot_start_{};
};

// "Ann (Protoss, APM = 157, EAPM = 110)": a cleaned name, the race's name and the player's averages.
std::string player_choice_text(std::string_view name, std::uint8_t race, const PlayerSummary& summary);

// One player of the combo: the slot it stands for and its text.
struct PlayerChoice {
    int slot = 0;
    std::string text;
};

// The active players of a loaded replay in slot order, named without their colour codes.
std::vector<PlayerChoice> player_choices(const Replay& replay);

// The columns of the action list.
inline constexpr int action_column_count = 7;

// Row colours as 0x00BBGGRR.
inline constexpr std::uint32_t invalidated_colour = 0x0000FF;  // red
inline constexpr std::uint32_t effective_colour = 0x000000;    // black

// One cell of an action's row: time, wording, reason, reason step, near another player, group,
// building selected. Empty for a column the list does not have.
std::string action_cell(const Action& action, int column, int game_version);
std::uint32_t action_colour(const Action& action);
// The colour of a row of actions with this invalidation reason, on every page that lists them.
std::uint32_t reason_colour(std::uint8_t reason);

// The rows of the action list: one player's actions, worded for a game version. The rows are
// the caller's, who keeps them and their actions alive while they are shown.
class ActionRows {
public:
    void show(std::span<const Action* const> actions, int game_version);
    void clear();

    std::size_t size() const { return rows_.size(); }
    const Action& action(std::size_t row) const { return *rows_[row]; }
    std::string text(std::size_t row, int column) const { return action_cell(*rows_[row], column, game_version_); }
    std::uint32_t colour(std::size_t row) const { return action_colour(*rows_[row]); }

private:
    std::span<const Action* const> rows_;
    int game_version_ = 111;
};

// A share of a table: one decimal and a percent sign ("12.5%").
std::string share_text(double share);

// A small table as the page shows it: rows from top to bottom, each the texts of its columns.
using TableRows = std::vector<std::vector<std::string>>;

// The reason table of a slot: reason, count, share; the largest count on top, and rows of equal
// count in the reverse of their reason codes' order.
TableRows reason_table(std::span<const Action> actions, int slot);

// The command table of a slot: command, total, share, valid, share; the largest total on top, and
// rows of equal total in the reverse of the order the statistics build them in.
TableRows command_table(std::span<const Action> actions, int slot, int game_version);

}  // namespace vantora
