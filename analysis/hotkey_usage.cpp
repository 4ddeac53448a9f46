/*
 * Tallies one player's hotkey commands per hotkey number in a single pass; ineffective selects are
 * told by the reasons that the analysis has already stored in the actions.
 */
#include "analysis/hotkey_usage.h"

#include "replay/replay.h"

namespace vantora {

HotkeyUsage hotkey_usage(std::span<const Action* const> actions)
{
    HotkeyUsage usage{};
    for (std::uint8_t group = 0; group < hotkey_count; ++group)
        usage[group].group = group;
    for (const Action* action : actions) {
        if (command_of(*action) != opcode::hotkey)
            continue;
        const Params p(*action);
        const std::uint8_t number = p.u8(1);
        // Checked before indexing: a number of 10 or more has no entry.
        if (number >= hotkey_count)
            continue;
        HotkeyGroupUsage& group = usage[number];
        switch (p.u8(0)) {
        case hotkey_action::assign:
            ++group.assign;
            break;
        case hotkey_action::add:
            ++group.add;
            break;
        case hotkey_action::select:
            ++group.select;
            // A subset of select: five selects, two with a reason, give 5 and 2.
            if (action->reason != 0)
                ++group.ineffective_select;
            break;
        default:
            // Continues the loop over actions, so an unknown hotkey action never sets first_frame.
            continue;
        }
        if (!group.first_frame)
            group.first_frame = action->frame;
    }
    return usage;
}

HotkeyUsage hotkey_usage(const Replay& replay, int slot)
{
    return hotkey_usage(replay.player_actions(slot));
}

}  // namespace vantora
