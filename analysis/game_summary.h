#pragma once

#include <array>
#include <cstdint>

namespace vantora {

struct PlayerSummary {
    std::uint32_t apm = 0;
    std::uint32_t eapm = 0;
    std::uint32_t total_actions = 0;
    std::uint32_t counted_actions = 0;
    std::uint32_t effective_actions = 0;
    std::uint32_t last_action_time = 0;
    std::uint32_t peak_local_apm = 0;
    std::uint32_t peak_local_eapm = 0;
};

struct GameSummary {
    std::array<PlayerSummary, 8> players{};  // indexed by slot
    std::uint32_t last_action_time = 0;
    std::uint32_t peak_local_apm = 0;
    std::uint32_t peak_local_eapm = 0;
};

// 100 minus the effective share of the average rate, in whole percent; 0 when apm is 0.
std::uint32_t redundancy(const PlayerSummary& player);

}  // namespace vantora
