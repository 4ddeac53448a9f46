#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "replay/action.h"
#include "replay/replay.h"
#include "tests/analysis/command_builder.h"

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

// A loaded replay holding these slots and this command section.
inline Replay make_replay(const CommandBuilder& commands, const Slots& slots = {})
{
    Replay replay;
    for (std::size_t i = 0; i < 8; ++i) {
        std::uint8_t* slot = replay.header.bytes.data() + 161 + 36 * i;
        slot[4] = slots.player_id[i];
        slot[8] = slots.kind[i];
        slot[9] = slots.race[i];
    }
    const std::vector<std::uint8_t>& bytes = commands.bytes();
    const auto size = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(replay.command_prefix.data() + 12, &size, 4);
    replay.command_data = ByteBuffer::zeroed(bytes.size());
    std::memcpy(replay.command_data.data(), bytes.data(), bytes.size());
    replay.decode_commands();
    replay.loaded = true;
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

}  // namespace vantora::test
