#pragma once

#include <array>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/classification.h"
#include "analysis/selection_groups.h"
#include "replay/action.h"
#include "replay/replay.h"
#include "tests/analysis/command_builder.h"
#include "tests/support/replay_builder.h"

namespace vantora::test {

// The player slots of a test game. By default slots 0 and 1 hold two human players (kind 2, so
// not "alone"), both Terran, and slot i carries player number i.
struct Slots {
    std::array<std::uint8_t, 8> kind{2, 2, 0, 0, 0, 0, 0, 0};
    std::array<std::uint8_t, 8> race{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<std::uint8_t, 8> player_id{0, 1, 2, 3, 4, 5, 6, 7};

    Slots& with_race(int slot, std::uint8_t code)
    {
        race[static_cast<std::size_t>(slot)] = code;
        return *this;
    }
};

// A loaded replay holding these slots and this command section: the file is written and read
// back the way a real one is, as a 1.21 file when the commands are of that version. A classic
// section is stored plain: a compressed chunk that happens to be as long as the section itself
// would be taken for a plain one.
inline Replay make_replay(const CommandBuilder& commands, const Slots& slots = {})
{
    ReplayBuilder builder;
    for (std::size_t i = 0; i < 8; ++i) {
        const auto index = static_cast<int>(i);
        builder.slot(index, SlotSpec{slots.player_id[i], slots.kind[i], slots.race[i], "Player " + std::to_string(i)});
    }
    builder.commands(commands.bytes());
    if (commands.newer())
        builder.format(FileFormat::v1_21);
    else
        builder.one_plain_chunk();
    std::istringstream stream = builder.stream();
    Replay replay;
    replay.load(stream);
    return replay;
}

// The replay after the opening flow: analysed, local rates over 60 seconds.
inline Replay analysed_replay(const CommandBuilder& commands, const Slots& slots = {})
{
    Replay replay = make_replay(commands, slots);
    replay.analyse_actions();
    replay.compute_local_rates(60);
    return replay;
}

// One field of every action of a slot, in stream order.
template <class Field>
std::vector<std::int64_t> field_of(const Replay& replay, int slot, Field field)
{
    std::vector<std::int64_t> values;
    for (const Action* action : replay.player_actions(slot))
        values.push_back(static_cast<std::int64_t>(field(*action)));
    return values;
}

// Every action's reason and reason order, in stream order.
using Classified = std::vector<std::pair<std::uint8_t, std::uint32_t>>;

inline Classified classified(const Replay& replay)
{
    Classified results;
    for (const Action& action : replay.actions)
        results.emplace_back(action.reason, action.reason_order);
    return results;
}

// The classification read literally: from no reasons, whole sweeps of the five passes in their
// order, until one gives no reason. Expects the context of the actions to be marked already.
inline Classified classified_by_whole_sweeps(Replay& replay)
{
    for (Action& action : replay.actions) {
        action.reason = 0;
        action.reason_order = 0;
    }
    for (int slot = 0; slot < 8; ++slot) {
        const std::vector<Action*> list = replay.player_actions(slot);
        const GroupTable groups = build_groups(list, replay);
        std::vector<PassAction> items;
        for (Action* action : list)
            items.emplace_back(*action);
        PassState state;
        do {
            state.changed = false;
            check_unit_queues(items, groups, state);
            check_idle_selections(items, state);
            check_hotkey_assigns(items, state);
            check_destinations(items, state);
            check_repeats(items, state);
        } while (state.changed);
    }
    return classified(replay);
}

inline std::vector<std::int64_t> reasons(const Replay& replay, int slot = 0)
{
    return field_of(replay, slot, [](const Action& a) { return a.reason; });
}
inline std::vector<std::int64_t> reason_orders(const Replay& replay, int slot = 0)
{
    return field_of(replay, slot, [](const Action& a) { return a.reason_order; });
}
inline std::vector<std::int64_t> groups(const Replay& replay, int slot = 0)
{
    return field_of(replay, slot, [](const Action& a) { return a.group; });
}
inline std::vector<std::int64_t> buildings(const Replay& replay, int slot = 0)
{
    return field_of(replay, slot, [](const Action& a) { return a.building_selected; });
}
inline std::vector<std::int64_t> near_flags(const Replay& replay, int slot = 0)
{
    return field_of(replay, slot, [](const Action& a) { return a.near_other_player; });
}

// Both forms of the commands: as classic files hold them and as 1.21 files do.
inline constexpr bool command_forms[] = {false, true};

inline CommandBuilder in_form(bool newer)
{
    CommandBuilder commands;
    if (newer)
        commands.newer_commands();
    return commands;
}

// Names the cases of a parameterised test by their `what`: letters and digits stay, everything
// else becomes '_'. Pass CaseName{} as the last argument of INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        std::string name;
        for (char ch : std::string_view(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    }
};

}  // namespace vantora::test
