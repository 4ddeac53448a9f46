#pragma once

#include <cstdint>
#include <span>

namespace vantora {

// One command of the stream. The analysis fields start at their "not analysed" values and are
// filled in place by the analysis after a load.
struct Action {
    std::uint32_t frame = 0;
    std::uint8_t player_id = 0;
    std::uint8_t opcode = 0;
    // Parameter bytes the opcode calls for, computed in 8 bits as the stream format does.
    std::uint8_t param_length = 0;
    // From the first parameter byte to the end of the owning replay's command_data. The command's
    // own bytes are the first param_length; a Select with 128 or more units has tags beyond them,
    // and readers must stop at the end of this span. Valid until that replay is reset or reloaded.
    std::span<const std::uint8_t> params;
    std::uint8_t slot = 255;

    std::uint8_t reason = 0;
    std::uint32_t reason_order = 0;
    std::uint32_t local_apm = 0;
    std::uint32_t local_eapm = 0;
    std::uint8_t near_other_player = 0;
    std::uint32_t prev_group_frame = 0xFFFFFFFFu;
    std::int32_t group = -1;
    std::uint8_t building_selected = 0;
};

}  // namespace vantora
