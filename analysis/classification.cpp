#include "analysis/classification.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "analysis/command_fields.h"
#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

namespace {

bool has_reason(const PassAction& item) { return item.reason != 0; }

bool is_duplicate_command(std::uint8_t code)
{
    switch (code) {
    case opcode::hold:
    case opcode::stop:
    case opcode::hatch:
    case opcode::research:
    case opcode::upgrade:
    case opcode::merge_archon:
    case opcode::merge_dark_archon:
    case opcode::minimap_ping:
        return true;
    default:
        return false;
    }
}

bool is_destination_order(std::uint8_t id)
{
    switch (id) {
    case order::move_click:
    case order::move:
    case order::attack:
    case order::attack_move:
    case order::set_rally:
    case order::patrol:
        return true;
    default:
        return false;
    }
}

bool both_attacks_with_order(const PassAction& x, const PassAction& y, std::uint8_t id)
{
    return x.opcode == opcode::attack && y.opcode == opcode::attack && x.order == id && y.order == id;
}

// The earlier order x sends its units where the later order y sends them again.
bool repeats_destination(const PassAction& y, const PassAction& x)
{
    const bool both_moves = x.opcode == opcode::move && y.opcode == opcode::move;
    const bool same_target_order = both_attacks_with_order(x, y, x.order) && is_destination_order(x.order);
    if (!both_moves && !same_target_order)
        return false;
    constexpr std::int64_t too_close_squared = 16 * 16;
    return squared_distance(y.x, y.y, x.x, x.y) < too_close_squared;
}

struct RepetitionLimits {
    std::uint32_t battlefield;  // fast clicking is expected in a fight
    std::uint32_t elsewhere;
};

// What makes y, following the player's previous valid action x, a wasted repetition of it.
InvalidReason repetition(const PassAction& x, const PassAction& y, const RepetitionLimits& limits)
{
    if ((x.opcode == y.opcode && is_duplicate_command(y.opcode)) || both_attacks_with_order(x, y, order::set_rally))
        return InvalidReason::Duplication;
    if (y.is_replacing_selection() && y.group == x.group)
        return InvalidReason::UnchangedSelection;
    const bool repeated_order =
        (x.opcode == opcode::move && y.opcode == opcode::move) || both_attacks_with_order(x, y, order::attack_move);
    if (repeated_order && !y.queued) {
        const std::uint32_t limit = y.near_other_player ? limits.battlefield : limits.elsewhere;
        // Unsigned on purpose: frames only go forward in a player's stream.
        if (y.frame - x.frame < limit)
            return InvalidReason::TooFastRepetition;
    }
    return InvalidReason::Valid;
}

enum class Pass { unit_queues, idle_selections, hotkey_assigns, destinations, repeats };
using PassSet = unsigned;
constexpr PassSet bit(Pass pass) { return 1u << static_cast<unsigned>(pass); }
constexpr Pass pass_order[] = {Pass::unit_queues, Pass::idle_selections, Pass::hotkey_assigns, Pass::destinations,
                               Pass::repeats};
constexpr PassSet all_passes = (1u << std::size(pass_order)) - 1;

// The passes that may find something new once this one has given reasons. The idle-selection,
// destination and repetition passes read every action (any action between two others parts
// them); the hotkey pass reads only Hotkey actions, which only the idle-selection and repetition
// passes take away (Hotkey Selects); the unit-queue pass reads only Trains, which only it takes
// away.
PassSet affected_by(Pass pass)
{
    constexpr PassSet readers_of_all = bit(Pass::idle_selections) | bit(Pass::destinations) | bit(Pass::repeats);
    switch (pass) {
    case Pass::unit_queues:
        return readers_of_all;
    case Pass::idle_selections:
    case Pass::repeats:
        return (readers_of_all | bit(Pass::hotkey_assigns)) & ~bit(pass);
    case Pass::hotkey_assigns:
    case Pass::destinations:
        return readers_of_all & ~bit(pass);
    }
    return all_passes;
}

void run(Pass pass, std::span<PassAction> actions, const GroupTable& groups, PassState& state)
{
    switch (pass) {
    case Pass::unit_queues:
        check_unit_queues(actions, groups, state);
        break;
    case Pass::idle_selections:
        check_idle_selections(actions, state);
        break;
    case Pass::hotkey_assigns:
        check_hotkey_assigns(actions, state);
        break;
    case Pass::destinations:
        check_destinations(actions, state);
        break;
    case Pass::repeats:
        check_repeats(actions, state);
        break;
    }
}

}  // namespace

PassAction::PassAction(Action& record)
    : action(&record),
      frame(record.frame),
      prev_group_frame(record.prev_group_frame),
      group(record.group),
      opcode(command_of(record)),
      near_other_player(record.near_other_player != 0),
      reason(record.reason)
{
    switch (opcode) {
    case opcode::move:
    case opcode::attack:
        x = target_x(record);
        y = target_y(record);
        queued = is_queued(record);
        if (opcode == opcode::attack)
            order = attack_order(record);
        break;
    case opcode::hotkey: {
        const Params params(record);
        order = params.u8(0);
        number = params.u8(1);
        break;
    }
    default:
        break;
    }
}

bool PassAction::is_selection() const
{
    return opcode == opcode::select || opcode == opcode::shift_select || opcode == opcode::shift_deselect ||
           (opcode == opcode::hotkey && order == hotkey_action::select);
}

bool PassAction::is_replacing_selection() const
{
    return opcode == opcode::select || (opcode == opcode::hotkey && order == hotkey_action::select);
}

void PassState::give(PassAction& item, InvalidReason reason)
{
    item.reason = static_cast<std::uint8_t>(reason);
    ++reason_counter;
    item.action->reason = item.reason;
    item.action->reason_order = reason_counter;
    changed = true;
}

void UnitQueue::pop_front()
{
    std::copy(frames_.begin() + 1, frames_.begin() + static_cast<std::ptrdiff_t>(size_), frames_.begin());
    --size_;
}

void UnitQueue::push_back(std::uint32_t frame) { frames_[size_++] = frame; }

bool try_queue_unit(ProductionQueues& queues, std::uint32_t unit, std::uint32_t frame)
{
    UnitQueue& queue = queues[unit];
    // A unit completing at this very frame still occupies its place.
    while (!queue.empty() && queue.front() < frame)
        queue.pop_front();
    if (queue.full())
        return false;
    const std::uint32_t production = seconds_to_frames(20.0);
    // Wraps like the frames themselves would.
    queue.push_back((queue.empty() ? frame : queue.back()) + production);
    return true;
}

void check_unit_queues(std::span<PassAction> actions, const GroupTable& groups, PassState& state)
{
    ProductionQueues queues;
    for (PassAction& item : actions) {
        if (has_reason(item) || item.opcode != opcode::train)
            continue;
        // The first selected building with room takes the unit.
        const std::span<const std::uint32_t> units = groups[item.group].units;
        const bool queued = std::any_of(units.begin(), units.end(),
                                        [&](std::uint32_t unit) { return try_queue_unit(queues, unit, item.frame); });
        if (!queued)
            state.give(item, InvalidReason::UnitQueueOverflow);
    }
}

void check_idle_selections(std::span<PassAction> actions, PassState& state)
{
    const std::uint32_t idle = seconds_to_frames(10.0);
    // Walking backwards: set while only selections lie between here and a later replacing one.
    bool replaced = false;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        PassAction& item = *it;
        if (has_reason(item))
            continue;
        if (!replaced) {
            replaced = item.is_replacing_selection();
        } else if (!item.is_selection()) {
            replaced = false;
        } else if (item.frame - item.prev_group_frame < idle) {
            // Modulo 2^32 on purpose: a first use (no_frame) gives frame + 1.
            state.give(item, InvalidReason::SelectWithoutOrder);
        }
    }
}

void check_hotkey_assigns(std::span<PassAction> actions, PassState& state)
{
    // Walking backwards: whether a valid Hotkey Select of the number follows before it is set again.
    std::array<bool, hotkey_count> used{};
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        PassAction& item = *it;
        // Numbers outside the ten hotkeys are not interpreted (they bind no group either).
        if (has_reason(item) || item.opcode != opcode::hotkey || item.number >= hotkey_count)
            continue;
        if (item.order == hotkey_action::select) {
            used[item.number] = true;
            continue;
        }
        if (!used[item.number])
            state.give(item, InvalidReason::UnusedHotkeyAssign);
        used[item.number] = false;
    }
}

void check_destinations(std::span<PassAction> actions, PassState& state)
{
    // The nearest following action that survived: each order is compared with it.
    const PassAction* later = nullptr;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        PassAction& item = *it;
        if (has_reason(item))
            continue;
        if (later && repeats_destination(*later, item))
            state.give(item, InvalidReason::TooCloseDestinations);
        if (!has_reason(item))
            later = &item;
    }
}

void check_repeats(std::span<PassAction> actions, PassState& state)
{
    const RepetitionLimits limits{seconds_to_frames(0.15), seconds_to_frames(0.5)};
    // The latest valid action so far: a run of repeats is compared with its first.
    const PassAction* previous = nullptr;
    for (PassAction& item : actions) {
        if (has_reason(item))
            continue;
        if (previous) {
            const InvalidReason reason = repetition(*previous, item, limits);
            if (reason != InvalidReason::Valid)
                state.give(item, reason);
        }
        if (!has_reason(item))
            previous = &item;
    }
}

void Replay::analyse_actions()
{
    mark_near_other_player(actions, single_kind2_slot());
    for (Action& action : actions)
        action.reason = 0;

    std::vector<PassAction> items;
    for (const std::vector<Action*>& list : all_player_actions(actions)) {
        const GroupTable groups = build_groups(list, *this);
        items.clear();
        for (Action* action : list)
            items.emplace_back(*action);
        PassState state;
        // A reason given by one pass takes its action out of what the next passes see, so they
        // can find what they could not before; the passes go round in their order until none finds
        // anything. Run again right after itself, a pass finds nothing new: an action it
        // invalidated stays out of its walk as though it had been absent from the start (a refused
        // Train changed no queue: it is refused only when five completions remain after the old
        // ones left, and a queue holds at most five, so none left). So a pass is run only once
        // another pass took away an action that it reads; skipping the others leaves every result
        // and its order as they would be.
        PassSet stale = all_passes;
        while (stale != 0) {
            for (const Pass pass : pass_order) {
                if ((stale & bit(pass)) == 0)
                    continue;
                stale &= ~bit(pass);
                state.changed = false;
                run(pass, items, groups, state);
                if (state.changed)
                    stale |= affected_by(pass);
            }
            // Every pass skips invalidated actions as if they were absent, so the next round can
            // do without them.
            std::erase_if(items, has_reason);
        }
    }
}

}  // namespace vantora
