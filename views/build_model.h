#pragma once

// What the Build page shows, computed without a window: one player's build order as the list
// filters it, the hotkey table and the game's chat.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/build_order.h"
#include "analysis/hotkey_usage.h"
#include "views/actions_model.h"

namespace vantora {

class Replay;

// One choice of the "Up to" combo: the build order up to that game time.
struct TimeLimit {
    const char* text;
    std::optional<std::uint32_t> seconds;  // none: the whole game
};

inline constexpr std::array<TimeLimit, 4> time_limits{{
    {"5 minutes", 300},
    {"10 minutes", 600},
    {"15 minutes", 900},
    {"Whole game", std::nullopt},
}};
inline constexpr std::size_t default_time_limit = 1;

// Which items of a build order the list shows.
struct BuildFilter {
    bool hide_ineffective = true;
    std::optional<std::uint32_t> up_to_seconds = time_limits[default_time_limit].seconds;
};

// An item is within the limit while its time, as the list shows it, is below the limit: "Up to 10
// minutes" ends with 00:09:59.
bool is_shown(const BuildItem& item, const BuildFilter& filter);

// The columns of the build list: time, kind, what, the verdict.
inline constexpr int build_column_count = 4;
std::string build_cell(const BuildItem& item, int column);

// The rows of the build list: one player's build order, of which the filter picks the rows.
class BuildRows {
public:
    void show(std::vector<BuildItem> items, const BuildFilter& filter);
    void filter(const BuildFilter& filter);
    void clear();

    std::size_t size() const { return shown_.size(); }
    const BuildItem& item(std::size_t row) const { return items_[shown_[row]]; }
    std::string text(std::size_t row, int column) const { return build_cell(item(row), column); }
    std::uint32_t colour(std::size_t row) const { return reason_colour(item(row).reason); }

private:
    std::vector<BuildItem> items_;
    std::vector<std::size_t> shown_;  // indexes into items_, in stream order
};

// The hotkey table: Group, Assign, Add, Select, First use; groups in keyboard order, every group
// listed, an unused one with an empty First use.
TableRows hotkey_table(const HotkeyUsage& usage);

// The text of the chat list when there is nothing to show.
inline constexpr const char* no_chat_text = "No chat in this replay";

// The chat list: Time, Player, Text, in stream order; without chat one row that says so in its
// Text column.
TableRows chat_table(const Replay& replay);

}  // namespace vantora
