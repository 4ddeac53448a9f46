#pragma once

#include <array>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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
