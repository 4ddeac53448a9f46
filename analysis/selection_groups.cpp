#include "analysis/selection_groups.h"

#include <algorithm>
#include <bit>

#include "analysis/command_fields.h"
#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

namespace {

std::uint64_t hash_units(std::span<const std::uint32_t> units)
{
    // FNV-1a over the tags, then a final mix so that near sets spread over the buckets.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const std::uint32_t unit : units) {
        hash ^= unit;
        hash *= 0x100000001b3u;
    }
    hash ^= hash >> 29;
    return hash;
}

void insert_unit(std::vector<std::uint32_t>& units, std::uint32_t unit)
{
    const auto at = std::lower_bound(units.begin(), units.end(), unit);
    if (at == units.end() || *at != unit)
        units.insert(at, unit);
}

void remove_unit(std::vector<std::uint32_t>& units, std::uint32_t unit)
{
    const auto at = std::lower_bound(units.begin(), units.end(), unit);
    if (at != units.end() && *at == unit)
        units.erase(at);
}

// The tags of a selection command as an ascending set.
void assign_units(std::vector<std::uint32_t>& units, const Params& params)
{
    units.resize(params.unit_count());
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = params.unit(i);
    // Most selections list their tags in order already.
    if (!std::is_sorted(units.begin(), units.end()))
        std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
}

std::vector<std::uint32_t> united(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b)
{
    std::vector<std::uint32_t> result;
    result.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
    return result;
}

// Both forms of Replay::player_actions; A is Action or const Action.
template <class A>
std::vector<A*> actions_of_slot(std::span<A> actions, int slot)
{
    std::vector<A*> list;
    for (A& action : actions) {
        if (action.slot == slot)
            list.push_back(&action);
    }
    return list;
}

bool is_order_target(const Action& action)
{
    const std::uint8_t command = command_of(action);
    return command == opcode::move || command == opcode::attack;
}

// An action that tells that its selection is a building.
bool reveals_building(const Action& action)
{
    switch (command_of(action)) {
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

GroupTable::GroupTable() : index_(16)
{
    entries_.push_back({});
    place(hash_units({}), 0);
}

std::int32_t GroupTable::find_or_append(std::span<const std::uint32_t> units)
{
    const std::uint64_t hash = hash_units(units);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t at = hash & mask; index_[at].group >= 0; at = (at + 1) & mask) {
        const Slot& slot = index_[at];
        if (slot.hash == hash && std::ranges::equal((*this)[slot.group].units, units))
            return slot.group;
    }
    const auto group = static_cast<std::int32_t>(entries_.size());
    entries_.push_back({static_cast<std::uint32_t>(tags_.size()), static_cast<std::uint32_t>(units.size()), no_frame});
    tags_.insert(tags_.end(), units.begin(), units.end());
    if (2 * entries_.size() > index_.size()) {
        // Every entry finds its place again in a table twice the size.
        std::vector<Slot> old(2 * index_.size());
        old.swap(index_);
        for (const Slot& slot : old) {
            if (slot.group >= 0)
                place(slot.hash, slot.group);
        }
    }
    place(hash, group);
    return group;
}

void GroupTable::place(std::uint64_t hash, std::int32_t group)
{
    const std::size_t mask = index_.size() - 1;
    std::size_t at = hash & mask;
    while (index_[at].group >= 0)
        at = (at + 1) & mask;
    index_[at] = {hash, group};
}

std::uint32_t GroupTable::use(std::int32_t index, std::uint32_t frame)
{
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    const std::uint32_t before = entry.last_use;
    entry.last_use = frame;
    return before;
}

std::vector<Action*> Replay::player_actions(int slot) { return actions_of_slot(std::span<Action>(actions), slot); }

std::vector<const Action*> Replay::player_actions(int slot) const
{
    return actions_of_slot(std::span<const Action>(actions), slot);
}

namespace {

// The recent targets, oldest first, with an index by slot and by square cells: a lookup reads only
// the cells of the other slots that the circle of "near" around the point touches, instead of
// every recent target. Each cell chains its entries oldest first; since targets leave only at the
// front of the list, the one leaving is always the first of its cell.
class RecentTargets {
public:
    static constexpr std::int32_t near_distance = 320;
    // Twice the distance: the square around a circle of "near" touches at most two by two cells.
    static constexpr std::int32_t cell_size = 2 * near_distance;

    explicit RecentTargets(std::span<const Action> actions)
    {
        // The index covers the cells that the orders of this replay reach.
        bool any = false;
        for (const Action& action : actions) {
            if (!is_order_target(action))
                continue;
            const std::int32_t cx = cell_of(target_x(action));
            const std::int32_t cy = cell_of(target_y(action));
            if (!any) {
                min_x_ = max_x_ = cx;
                min_y_ = max_y_ = cy;
                any = true;
            }
            min_x_ = std::min(min_x_, cx);
            max_x_ = std::max(max_x_, cx);
            min_y_ = std::min(min_y_, cy);
            max_y_ = std::max(max_y_, cy);
        }
        width_ = any ? max_x_ - min_x_ + 1 : 0;
        const std::int32_t height = any ? max_y_ - min_y_ + 1 : 0;
        cells_per_slot_ = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height);
        cells_.assign(cells_per_slot_ * slot_buckets, Cell{});
        last_near_.fill(none);
    }

    bool empty() const { return head_ == entries_.size(); }
    const TargetPoint& oldest() const { return entries_[head_].point; }

    void pop_oldest()
    {
        const Entry& entry = entries_[head_];
        Cell& c = cells_[entry.cell];
        c.first = entry.next;
        if (c.first == none)
            c.last = none;
        const std::size_t b = bucket(entry.point.slot);
        if (--live_[b] == 0)
            occupied_ &= ~(1u << b);
        ++head_;
    }

    void push(const TargetPoint& point)
    {
        const std::size_t cell_index = index(bucket(point.slot), cell_of(point.x), cell_of(point.y));
        const auto entry = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back({point, none, cell_index});
        Cell& c = cells_[cell_index];
        if (c.last == none)
            c.first = entry;
        else
            entries_[c.last].next = entry;
        c.last = entry;
        const std::size_t b = bucket(point.slot);
        ++live_[b];
        occupied_ |= 1u << b;
    }

    // Whether a recent target of another slot lies less than near_distance from the point.
    bool other_slot_near(std::int16_t x, std::int16_t y, std::uint8_t slot)
    {
        constexpr std::int64_t near_squared = std::int64_t{near_distance} * near_distance;
        // A player in a fight clicks around the same spots: the target that was near last time,
        // while it is still recent, mostly answers without a walk through the cells.
        std::uint32_t& hit = last_near_[bucket(slot)];
        if (hit != none && hit >= head_) {
            const TargetPoint& last = entries_[hit].point;
            if (squared_distance(last.x, last.y, x, y) < near_squared)
                return true;
        }
        constexpr std::int32_t reach = near_distance - 1;
        const std::int32_t x0 = std::max(cell_of(x - reach), min_x_);
        const std::int32_t x1 = std::min(cell_of(x + reach), max_x_);
        const std::int32_t y0 = std::max(cell_of(y - reach), min_y_);
        const std::int32_t y1 = std::min(cell_of(y + reach), max_y_);
        for (unsigned others = occupied_ & ~(1u << bucket(slot)); others != 0; others &= others - 1) {
            const auto other = static_cast<std::size_t>(std::countr_zero(others));
            for (std::int32_t ny = y0; ny <= y1; ++ny) {
                for (std::int32_t nx = x0; nx <= x1; ++nx) {
                    for (std::uint32_t e = cells_[index(other, nx, ny)].first; e != none; e = entries_[e].next) {
                        const TargetPoint& target = entries_[e].point;
                        if (squared_distance(target.x, target.y, x, y) < near_squared) {
                            hit = e;
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }

private:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    // Slots 0..7, and one for the commands of no slot (255), which count as a player of their own.
    static constexpr std::size_t slot_buckets = 9;
    struct Entry {
        TargetPoint point;
        std::uint32_t next;  // the next newer entry of the same slot and cell
        std::size_t cell;
    };
    struct Cell {
        std::uint32_t first = none;
        std::uint32_t last = none;
    };

    static std::size_t bucket(std::uint8_t slot) { return slot < 8 ? slot : 8; }
    // The cell of a coordinate, or of the edge of a lookup beyond the 16-bit range, which the
    // callers clip to the cells of the index.
    static std::int32_t cell_of(std::int32_t coordinate) { return (coordinate + 32768) / cell_size; }
    std::size_t index(std::size_t slot_bucket, std::int32_t cx, std::int32_t cy) const
    {
        return slot_bucket * cells_per_slot_ + static_cast<std::size_t>(cy - min_y_) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(cx - min_x_);
    }

    std::vector<Entry> entries_;  // every target pushed; those before head_ have left
    std::size_t head_ = 0;
    std::vector<Cell> cells_;
    std::array<std::uint32_t, slot_buckets> live_{};
    unsigned occupied_ = 0;  // a bit per bucket whose live_ is not 0, so a lookup visits only those
    // Per bucket, the other slot's target that the last near lookup found, or none.
    std::array<std::uint32_t, slot_buckets> last_near_{};
    std::size_t cells_per_slot_ = 0;
    std::int32_t min_x_ = 0, max_x_ = -1, min_y_ = 0, max_y_ = -1, width_ = 0;
};

}  // namespace

std::array<std::vector<Action*>, 8> all_player_actions(std::span<Action> actions)
{
    std::array<std::vector<Action*>, 8> lists;
    for (Action& action : actions) {
        if (action.slot < lists.size())
            lists[action.slot].push_back(&action);
    }
    return lists;
}

void mark_near_other_player(std::span<Action> actions, bool alone)
{
    if (alone) {
        for (Action& action : actions)
            action.near_other_player = 1;
        return;
    }
    const std::uint32_t recent = seconds_to_frames(30.0);
    RecentTargets targets(actions);
    for (Action& action : actions) {
        action.near_other_player = 0;
        // Unsigned on purpose: a frame that goes backwards makes every remembered target look old.
        while (!targets.empty() && action.frame - targets.oldest().frame > recent)
            targets.pop_oldest();
        if (!is_order_target(action))
            continue;
        const std::int16_t x = target_x(action);
        const std::int16_t y = target_y(action);
        targets.push({x, y, action.slot, action.frame});
        action.near_other_player = targets.other_slot_near(x, y, action.slot) ? 1 : 0;
    }
}

GroupTable build_groups(std::span<Action* const> actions, const Replay& replay)
{
    GroupTable table;
    HotkeyTable hotkeys{};
    // The group of the units the player has selected: a hotkey selection then copies no tags, and
    // only a change to the selection builds its set, in `changed`.
    std::int32_t current = 0;
    std::vector<std::uint32_t> changed;
    std::int32_t previous = 0;

    for (Action* action : actions) {
        const Params params(*action);
        // Anything that is not a selection works on the group of the action before it.
        std::int32_t group = previous;
        switch (command_of(*action)) {
        case opcode::select:
            assign_units(changed, params);
            current = table.find_or_append(changed);
            group = current;
            break;
        case opcode::shift_select: {
            const std::span<const std::uint32_t> units = table[current].units;
            changed.assign(units.begin(), units.end());
            for (std::size_t i = 0; i < params.unit_count(); ++i)
                insert_unit(changed, params.unit(i));
            current = table.find_or_append(changed);
            group = current;
            break;
        }
        case opcode::shift_deselect: {
            const std::span<const std::uint32_t> units = table[current].units;
            changed.assign(units.begin(), units.end());
            for (std::size_t i = 0; i < params.unit_count(); ++i)
                remove_unit(changed, params.unit(i));
            current = table.find_or_append(changed);
            group = current;
            break;
        }
        case opcode::hotkey: {
            const std::uint8_t number = params.u8(1);
            // The stream format has ten hotkeys; a larger number is not interpreted at all.
            if (number >= hotkey_count)
                break;
            std::int32_t& bound = hotkeys[number];
            switch (params.u8(0)) {
            case hotkey_action::select:
                current = bound;
                group = bound;
                break;
            case hotkey_action::assign:
                bound = previous;
                group = previous;
                break;
            case hotkey_action::add:
                bound = table.find_or_append(united(table[bound].units, table[current].units));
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
    constexpr std::uint32_t none = 0xFFFFFFFFu;
    // What the walk knows of each group, side by side, since an action reads and writes them all.
    struct GroupState {
        // The actions of each group chained from the latest back, so that the walk back over a
        // building's history visits only that group's actions, not every action before.
        std::uint32_t latest = none;
        // A Zerg building shows itself by having larvae hatched from it three times.
        std::uint32_t hatch_count = 0;
        bool known = false;
    };
    std::vector<GroupState> state(groups.size());
    std::vector<std::uint32_t> earlier_of_group(actions.size(), none);

    for (std::size_t i = 0; i < actions.size(); ++i) {
        Action& action = *actions[i];
        GroupState& group = state[static_cast<std::size_t>(action.group)];
        const bool lift = action.opcode == opcode::lift;
        earlier_of_group[i] = group.latest;
        group.latest = static_cast<std::uint32_t>(i);

        if (group.known) {
            // A lifted building flies until a Train or the like shows it again.
            if (lift)
                group.known = false;
            action.building_selected = group.known ? 1 : 0;
            continue;
        }

        if (reveals_building(action)) {
            group.known = true;
        } else if (race == 0 && is_selection(action) && groups[action.group].units.size() == 1 &&
                   i + 2 < actions.size() && is_selection(*actions[i + 1]) &&
                   actions[i + 2]->opcode == opcode::hatch) {
            if (++group.hatch_count == 3)
                group.known = true;
        }

        if (group.known) {
            // Everything done with this group so far was done to the building, back to its making.
            for (std::uint32_t j = static_cast<std::uint32_t>(i); j != none; j = earlier_of_group[j]) {
                Action& earlier = *actions[j];
                earlier.building_selected = 1;
                if (starts_building(earlier, race))
                    break;
            }
        }

        if (lift)
            group.known = false;
    }
}

}  // namespace vantora
