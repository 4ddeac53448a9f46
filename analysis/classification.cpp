#include "analysis/classification.h"

#include <algorithm>
#include <array>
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

// The backward passes as steps: each is shown the actions without a reason, last first, and says
// whether the one at hand gets its reason.
class IdleSelections {
public:
    bool invalid(const PassAction& item)
    {
        // Set while only selections lie between here and a later replacing one.
        if (!replaced_) {
            replaced_ = item.is_replacing_selection();
            return false;
        }
        if (!item.is_selection()) {
            replaced_ = false;
            return false;
        }
        // Modulo 2^32 on purpose: a first use (no_frame) gives frame + 1.
        return item.frame - item.prev_group_frame < idle_;
    }

private:
    std::uint32_t idle_ = seconds_to_frames(10.0);
    bool replaced_ = false;
};

class HotkeyAssigns {
public:
    bool invalid(const PassAction& item)
    {
        // Numbers outside the ten hotkeys are not interpreted (they bind no group either).
        if (item.opcode != opcode::hotkey || item.number >= hotkey_count)
            return false;
        if (item.order == hotkey_action::select) {
            used_[item.number] = true;
            return false;
        }
        const bool unused = !used_[item.number];
        used_[item.number] = false;
        return unused;
    }

private:
    // Whether a valid Hotkey Select of the number follows before it is set again.
    std::array<bool, hotkey_count> used_{};
};

class Destinations {
public:
    bool invalid(const PassAction& item)
    {
        // Most neighbours differ in command, which rules the pair out before its test.
        if (later_ && later_->opcode == item.opcode && repeats_destination(*later_, item))
            return true;
        later_ = &item;
        return false;
    }

private:
    // The nearest following action that survived: each order is compared with it.
    const PassAction* later_ = nullptr;
};

template <class Step>
void walk_backwards(std::span<PassAction> actions, PassState& state, InvalidReason reason)
{
    Step step;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        if (!has_reason(*it) && step.invalid(*it))
            state.give(*it, reason);
    }
}

// The three backward passes in one walk. Each pass decides an action from the ones after it alone,
// so every pass can take its turn at an action as soon as the passes before it had theirs; the
// reasons are numbered afterwards, pass by pass, as three walks would have given them.
class BackwardPasses {
public:
    // Which of the three gave reasons, in their order.
    std::array<bool, 3> run(std::span<PassAction> actions, PassState& state)
    {
        for (std::vector<PassAction*>& list : given_)
            list.clear();
        IdleSelections idle;
        HotkeyAssigns hotkeys;
        Destinations destinations;
        for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
            PassAction& item = *it;
            if (has_reason(item))
                continue;
            if (idle.invalid(item))
                given_[0].push_back(&item);
            else if (hotkeys.invalid(item))
                given_[1].push_back(&item);
            else if (destinations.invalid(item))
                given_[2].push_back(&item);
            else
                continue;
            // Only marked for the later passes here; numbered below.
            item.reason = 1;
        }
        constexpr std::array reasons{InvalidReason::SelectWithoutOrder, InvalidReason::UnusedHotkeyAssign,
                                     InvalidReason::TooCloseDestinations};
        std::array<bool, 3> gave{};
        for (std::size_t pass = 0; pass < given_.size(); ++pass) {
            for (PassAction* item : given_[pass])
                state.give(*item, reasons[pass]);
            gave[pass] = !given_[pass].empty();
        }
        return gave;
    }

private:
    std::array<std::vector<PassAction*>, 3> given_;
};

enum class Pass { unit_queues, idle_selections, hotkey_assigns, destinations, repeats };
using PassSet = unsigned;
constexpr PassSet bit(Pass pass) { return 1u << static_cast<unsigned>(pass); }
constexpr PassSet all_passes = bit(Pass::repeats) * 2 - 1;  // the repetition pass is the last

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

// The passes that share the backward walk, in their order.
constexpr std::array backward_passes{Pass::idle_selections, Pass::hotkey_assigns, Pass::destinations};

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
    walk_backwards<IdleSelections>(actions, state, InvalidReason::SelectWithoutOrder);
}

void check_hotkey_assigns(std::span<PassAction> actions, PassState& state)
{
    walk_backwards<HotkeyAssigns>(actions, state, InvalidReason::UnusedHotkeyAssign);
}

void check_destinations(std::span<PassAction> actions, PassState& state)
{
    walk_backwards<Destinations>(actions, state, InvalidReason::TooCloseDestinations);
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
    BackwardPasses backward;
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
        // The backward passes share one walk whenever one of them is due; a pass run without
        // being due finds nothing, so running all three gives what running the due ones would.
        PassSet stale = all_passes;
        const auto run_alone = [&](Pass pass, auto check) {
            if ((stale & bit(pass)) == 0)
                return;
            stale &= ~bit(pass);
            state.changed = false;
            check();
            if (state.changed)
                stale |= affected_by(pass);
        };
        while (stale != 0) {
            run_alone(Pass::unit_queues, [&] { check_unit_queues(items, groups, state); });
            if (std::any_of(backward_passes.begin(), backward_passes.end(),
                            [&](Pass pass) { return (stale & bit(pass)) != 0; })) {
                const std::array<bool, 3> gave = backward.run(items, state);
                for (std::size_t i = 0; i < backward_passes.size(); ++i) {
                    stale &= ~bit(backward_passes[i]);
                    if (gave[i])
                        stale |= affected_by(backward_passes[i]);
                }
            }
            run_alone(Pass::repeats, [&] { check_repeats(items, state); });
            // Every pass skips invalidated actions as if they were absent, so the next round can
            // do without them.
            std::erase_if(items, has_reason);
        }
    }
}

}  // namespace vantora
