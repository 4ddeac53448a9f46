#pragma once

#include <cstdint>
#include <string>

namespace vantora {

// One line that a player wrote during the game. It is not an order to units, so it is no action
// and counts nowhere; the replay keeps it apart.
struct ChatMessage {
    std::uint32_t frame = 0;
    std::uint8_t sender_slot = 0;  // the slot index of the writer (not a player number)
    std::string text;              // cleaned UTF-8
};

}  // namespace vantora
