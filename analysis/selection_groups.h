#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/command_fields.h"
#include "replay/action.h"

namespace vantora {

class Replay;

inline constexpr std::uint32_t no_frame = 0xFFFFFFFFu;

// One distinct set of units that a player had selected.
struct SelectionGroup {
    // Unit tags, distinct, ascending; they lie in the table, and stay valid until it grows.
    std::span<const std::uint32_t> units;
    std::uint32_t last_use = no_frame;  // frame of the latest action on this group
};

// A player's distinct selections. Entry 0 is the empty set; no two entries hold the same units and
// an entry's index never changes, so the index stored in an action names its selection for good.
class GroupTable {
public:
    GroupTable();

    // The index of the entry holding exactly these units (ascending, distinct), appended when new.
    std::int32_t find_or_append(std::span<const std::uint32_t> units);

    SelectionGroup operator[](std::int32_t index) const
    {
        const Entry& entry = entries_[static_cast<std::size_t>(index)];
        return {std::span<const std::uint32_t>(tags_).subspan(entry.begin, entry.size), entry.last_use};
    }
    std::size_t size() const { return entries_.size(); }

    // Records that an action at this frame used the group; returns the frame of the use before.
    std::uint32_t use(std::int32_t index, std::uint32_t frame);

private:
    struct Entry {
        std::uint32_t begin = 0;  // the first of its tags in tags_
        std::uint32_t size = 0;
        std::uint32_t last_use = no_frame;
    };
    struct Slot {
        std::uint64_t hash = 0;
        std::int32_t group = -1;  // -1: free
    };
    void place(std::uint64_t hash, std::int32_t group);

    // The tags of every entry back to back: a player makes hundreds of groups, each a few tags.
    std::vector<std::uint32_t> tags_;
    std::vector<Entry> entries_;
    // An open-addressing table from the hash of a unit set to its entry: a set is found without
    // comparing it with every entry, and since entries are distinct, the index is the one a scan
    // in index order would find. Never more than half full.
    std::vector<Slot> index_;
};

// The group index each hotkey number stands for.
using HotkeyTable = std::array<std::int32_t, hotkey_count>;

// One recent Move or Attack target, remembered to tell whether other players act close by.
struct TargetPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t slot = 0;
    std::uint32_t frame = 0;
};

// The lists Replay::player_actions gives for slots 0..7, made in one walk over the actions.
std::array<std::vector<Action*>, 8> all_player_actions(std::span<Action> actions);

// Sets near_other_player of every action (all players, stream order). alone: exactly one slot has
// kind 2, and then every action counts as near.
void mark_near_other_player(std::span<Action> actions, bool alone);

// Rebuilds one player's selections from its actions (stream order) and sets their group,
// prev_group_frame and building_selected.
GroupTable build_groups(std::span<Action* const> actions, const Replay& replay);

// Sets building_selected of one player's actions: which of its groups turn out to be buildings.
void mark_buildings(const GroupTable& groups, std::span<Action* const> actions, std::uint8_t race);

}  // namespace vantora
