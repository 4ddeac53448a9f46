#include "analysis/classification.h"

#include <algorithm>

#include "analysis/command_fields.h"
#include "replay/game_time.h"
#include "replay/replay.h"

namespace vantora {

namespace {

bool has_reason(const Action& action) { return action.reason != 0; }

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

bool both_attacks_with_order(const Action& x, const Action& y, std::uint8_t id)
{
    return x.opcode == opcode::attack && y.opcode == opcode::attack && attack_order(x) == id &&
           attack_order(y) == id;
}

// The earlier order x sends its units where the later order y sends them again.
bool repeats_destination(const Action& y, const Action& x)
{
    const bool both_moves = x.opcode == opcode::move && y.opcode == opcode::move;
    const bool same_target_order = x.opcode == opcode::attack && y.opcode == opcode::attack &&
                                   attack_order(x) == attack_order(y) && is_destination_order(attack_order(x));
    if (!both_moves && !same_target_order)
        return false;
    constexpr std::int64_t too_close_squared = 16 * 16;
    return squared_distance(target_x(y), target_y(y), target_x(x), target_y(x)) < too_close_squared;
}

struct RepetitionLimits {
    std::uint32_t battlefield;  // fast clicking is expected in a fight
    std::uint32_t elsewhere;
};

// What makes y, following the player's previous valid action x, a wasted repetition of it.
InvalidReason repetition(const Action& x, const Action& y, const RepetitionLimits& limits)
{
    if ((x.opcode == y.opcode && is_duplicate_command(y.opcode)) || both_attacks_with_order(x, y, order::set_rally))
        return InvalidReason::Duplication;
    if (is_replacing_selection(y) && y.group == x.group)
        return InvalidReason::UnchangedSelection;
    const bool repeated_order = (x.opcode == opcode::move && y.opcode == opcode::move) ||
                                both_attacks_with_order(x, y, order::attack_move);
    if (repeated_order && !is_queued(y)) {
        const std::uint32_t limit = y.near_other_player ? limits.battlefield : limits.elsewhere;
        // Unsigned on purpose: frames only go forward in a player's stream.
        if (y.frame - x.frame < limit)
            return InvalidReason::TooFastRepetition;
    }
    return InvalidReason::Valid;
}

}  // namespace

void PassState::give(Action& action, InvalidReason reason)
{
    action.reason = static_cast<std::uint8_t>(reason);
    ++reason_counter;
    action.reason_order = reason_counter;
    changed = true;
}

void UnitQueue::pop_front()
{
    std::copy(frames_.begin() + 1, frames_.begin() + static_cast<std::ptrdiff_t>(size_), frames_.begin());
    --size_;
}

void UnitQueue::push_back(std::uint32_t frame) { frames_[size_++] = frame; }

bool try_queue_unit(ProductionQueues& queues, std::uint16_t unit, std::uint32_t frame)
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

void check_unit_queues(std::span<Action* const> actions, const GroupTable& groups, PassState& state)
{
    ProductionQueues queues;
    for (Action* action : actions) {
        if (has_reason(*action) || action->opcode != opcode::train)
            continue;
        // The first selected building with room takes the unit.
        const auto& units = groups[action->group].units;
        const bool queued = std::any_of(units.begin(), units.end(),
                                        [&](std::uint16_t unit) { return try_queue_unit(queues, unit, action->frame); });
        if (!queued)
            state.give(*action, InvalidReason::UnitQueueOverflow);
    }
}

void check_idle_selections(std::span<Action* const> actions, PassState& state)
{
    const std::uint32_t idle = seconds_to_frames(10.0);
    // Walking backwards: set while only selections lie between here and a later replacing one.
    bool replaced = false;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        Action& action = **it;
        if (has_reason(action))
            continue;
        if (!replaced) {
            replaced = is_replacing_selection(action);
        } else if (!is_selection(action)) {
            replaced = false;
        } else if (action.frame - action.prev_group_frame < idle) {
            // Modulo 2^32 on purpose: a first use (no_frame) gives frame + 1.
            state.give(action, InvalidReason::SelectWithoutOrder);
        }
    }
}

void check_hotkey_assigns(std::span<Action* const> actions, PassState& state)
{
    // Walking backwards: whether a valid Hotkey Select of the number follows before it is set again.
    std::array<bool, hotkey_count> used{};
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        Action& action = **it;
        if (has_reason(action) || action.opcode != opcode::hotkey)
            continue;
        const Params params(action);
        const std::uint8_t number = params.u8(1);
        // Numbers outside the ten hotkeys are not interpreted (they bind no group either).
        if (number >= hotkey_count)
            continue;
        if (params.u8(0) == hotkey_action::select) {
            used[number] = true;
            continue;
        }
        if (!used[number])
            state.give(action, InvalidReason::UnusedHotkeyAssign);
        used[number] = false;
    }
}

void check_destinations(std::span<Action* const> actions, PassState& state)
{
    // The nearest following action that survived: each order is compared with it.
    const Action* later = nullptr;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        Action& action = **it;
        if (has_reason(action))
            continue;
        if (later && repeats_destination(*later, action))
            state.give(action, InvalidReason::TooCloseDestinations);
        if (!has_reason(action))
            later = &action;
    }
}

void check_repeats(std::span<Action* const> actions, PassState& state)
{
    const RepetitionLimits limits{seconds_to_frames(0.15), seconds_to_frames(0.5)};
    // The latest valid action so far: a run of repeats is compared with its first.
    const Action* previous = nullptr;
    for (Action* action : actions) {
        if (has_reason(*action))
            continue;
        if (previous) {
            const InvalidReason reason = repetition(*previous, *action, limits);
            if (reason != InvalidReason::Valid)
                state.give(*action, reason);
        }
        if (!has_reason(*action))
            previous = action;
    }
}

void Replay::analyse_actions()
{
    mark_near_other_player(actions, single_kind2_slot());
    for (Action& action : actions)
        action.reason = 0;

    for (int slot = 0; slot < GameHeader::slot_count; ++slot) {
        const std::vector<Action*> list = player_actions(slot);
        const GroupTable groups = build_groups(list, *this);
        PassState state;
        // A reason given in one sweep takes its action out of what the next sweep sees, so a
        // sweep can find what the one before could not; stop when one finds nothing.
        do {
            state.changed = false;
            check_unit_queues(list, groups, state);
            check_idle_selections(list, state);
            check_hotkey_assigns(list, state);
            check_destinations(list, state);
            check_repeats(list, state);
        } while (state.changed);
    }
}

}  // namespace vantora
