#include "analysis/selection_groups.h"

#include <algorithm>
#include <deque>

#include "analysis/command_fields.h"
#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

namespace {

std::uint64_t hash_units(const std::vector<std::uint16_t>& units)
{
    // FNV-1a over the tags, then a final mix so that near sets spread over the buckets.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::uint16_t unit : units) {
        hash ^= unit;
        hash *= 0x100000001b3u;
    }
    hash ^= hash >> 29;
    return hash;
}

void insert_unit(std::vector<std::uint16_t>& units, std::uint16_t unit)
{
    const auto at = std::lower_bound(units.begin(), units.end(), unit);
    if (at == units.end() || *at != unit)
        units.insert(at, unit);
}

void remove_unit(std::vector<std::uint16_t>& units, std::uint16_t unit)
{
    const auto at = std::lower_bound(units.begin(), units.end(), unit);
    if (at != units.end() && *at == unit)
        units.erase(at);
}

// The tags of a selection command as an ascending set.
void assign_units(std::vector<std::uint16_t>& units, const Params& params)
{
    units.clear();
    const std::size_t count = params.unit_count();
    for (std::size_t i = 0; i < count; ++i)
        units.push_back(params.unit(i));
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
}

std::vector<std::uint16_t> united(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b)
{
    std::vector<std::uint16_t> result;
    result.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
    return result;
}

bool is_order_target(const Action& action)
{
    return action.opcode == opcode::move || action.opcode == opcode::attack;
}

// An action that tells that its selection is a building.
bool reveals_building(const Action& action)
{
    switch (action.opcode) {
    case opcode::attack: {
        const std::uint8_t id = attack_order(action);
        return id == order::set_rally || id == order::clear_rally;
    }
    case opcode::train:
    case opcode::cancel_train:
    case opcode::lift:
    case opcode::research:
    case opcode::upgrade:
    case opcode::morph:
        return true;
    default:
        return false;
    }
}

// The Build that made the building: a Terran one landing, a Zerg drone morphing. Nothing before it
// belongs to the same building.
bool starts_building(const Action& action, std::uint8_t race)
{
    if (action.opcode != opcode::build)
        return false;
    const std::uint8_t kind = Params(action).u8(0);
    return (race == 1 && kind == build_kind::land) || (race == 0 && kind == build_kind::morph);
}

}  // namespace

GroupTable::GroupTable()
{
    groups_.push_back({});
    index_.emplace(hash_units(groups_.front().units), 0);
}

std::int32_t GroupTable::find_or_append(const std::vector<std::uint16_t>& units)
{
    const std::uint64_t hash = hash_units(units);
    const auto [first, last] = index_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (groups_[static_cast<std::size_t>(it->second)].units == units)
            return it->second;
    }
    const auto index = static_cast<std::int32_t>(groups_.size());
    groups_.push_back({units, no_frame});
    index_.emplace(hash, index);
    return index;
}

std::uint32_t GroupTable::use(std::int32_t index, std::uint32_t frame)
{
    SelectionGroup& group = groups_[static_cast<std::size_t>(index)];
    const std::uint32_t before = group.last_use;
    group.last_use = frame;
    return before;
}

std::vector<Action*> Replay::player_actions(int slot)
{
    std::vector<Action*> list;
    for (Action& action : actions) {
        if (action.slot == slot)
            list.push_back(&action);
    }
    return list;
}

std::vector<const Action*> Replay::player_actions(int slot) const
{
    std::vector<const Action*> list;
    for (const Action& action : actions) {
        if (action.slot == slot)
            list.push_back(&action);
    }
    return list;
}

void mark_near_other_player(std::span<Action> actions, bool alone)
{
    if (alone) {
        for (Action& action : actions)
            action.near_other_player = 1;
        return;
    }
    const std::uint32_t recent = seconds_to_frames(30.0);
    constexpr std::int64_t near_squared = 320 * 320;
    std::deque<TargetPoint> targets;
    for (Action& action : actions) {
        action.near_other_player = 0;
        // Unsigned on purpose: a frame that goes backwards makes every remembered target look old.
        while (!targets.empty() && action.frame - targets.front().frame > recent)
            targets.pop_front();
        if (!is_order_target(action))
            continue;
        const std::int16_t x = target_x(action);
        const std::int16_t y = target_y(action);
        targets.push_back({x, y, action.slot, action.frame});
        const bool near = std::any_of(targets.begin(), targets.end(), [&](const TargetPoint& target) {
            return target.slot != action.slot && squared_distance(target.x, target.y, x, y) < near_squared;
        });
        action.near_other_player = near ? 1 : 0;
    }
}

GroupTable build_groups(std::span<Action* const> actions, const Replay& replay)
{
    GroupTable table;
    HotkeyTable hotkeys{};
    std::vector<std::uint16_t> current;
    std::int32_t previous = 0;

    for (Action* action : actions) {
        const Params params(*action);
        // Anything that is not a selection works on the group of the action before it.
        std::int32_t group = previous;
        switch (action->opcode) {
        case opcode::select:
            assign_units(current, params);
            group = table.find_or_append(current);
            break;
        case opcode::shift_select:
            for (std::size_t i = 0; i < params.unit_count(); ++i)
                insert_unit(current, params.unit(i));
            group = table.find_or_append(current);
            break;
        case opcode::shift_deselect:
            for (std::size_t i = 0; i < params.unit_count(); ++i)
                remove_unit(current, params.unit(i));
            group = table.find_or_append(current);
            break;
        case opcode::hotkey: {
            const std::uint8_t number = params.u8(1);
            // The stream format has ten hotkeys; a larger number is not interpreted at all.
            if (number >= hotkey_count)
                break;
            std::int32_t& bound = hotkeys[number];
            switch (params.u8(0)) {
            case hotkey_action::select:
                current = table[bound].units;
                group = bound;
                break;
            case hotkey_action::assign:
                bound = previous;
                group = previous;
                break;
            case hotkey_action::add:
                bound = table.find_or_append(united(table[bound].units, current));
                group = bound;
                break;
            default:
                group = bound;
                break;
            }
            break;
        }
        default:
            break;
        }
        action->group = group;
        action->prev_group_frame = table.use(group, action->frame);
        previous = group;
    }

    if (!actions.empty())
        mark_buildings(table, actions, replay.header.slot(actions.front()->slot).race);
    return table;
}

void mark_buildings(const GroupTable& groups, std::span<Action* const> actions, std::uint8_t race)
{
    std::vector<bool> known(groups.size(), false);
    // A Zerg building shows itself by having larvae hatched from it three times.
    std::vector<std::uint32_t> hatch_count(groups.size(), 0);

    for (std::size_t i = 0; i < actions.size(); ++i) {
        Action& action = *actions[i];
        const auto g = static_cast<std::size_t>(action.group);
        const bool lift = action.opcode == opcode::lift;

        if (known[g]) {
            // A lifted building flies until a Train or the like shows it again.
            if (lift)
                known[g] = false;
            action.building_selected = known[g] ? 1 : 0;
            continue;
        }

        if (reveals_building(action)) {
            known[g] = true;
        } else if (race == 0 && is_selection(action) && groups[action.group].units.size() == 1 &&
                   i + 2 < actions.size() && is_selection(*actions[i + 1]) &&
                   actions[i + 2]->opcode == opcode::hatch) {
            if (++hatch_count[g] == 3)
                known[g] = true;
        }

        if (known[g]) {
            // Everything done with this group so far was done to the building, back to its making.
            for (std::size_t j = i + 1; j-- > 0;) {
                Action& earlier = *actions[j];
                if (static_cast<std::size_t>(earlier.group) != g)
                    continue;
                earlier.building_selected = 1;
                if (starts_building(earlier, race))
                    break;
            }
        }

        if (lift)
            known[g] = false;
    }
}

}  // namespace vantora
