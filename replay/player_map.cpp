#include "replay/player_map.h"

namespace vantora {

PlayerMap player_map(const GameHeader& header)
{
    PlayerMap map;
    map.fill(no_slot);
    // Empty slots take part too; a later slot overwrites an earlier one with the same number.
    for (int i = 0; i < GameHeader::slot_count; ++i) {
        const std::uint8_t id = header.slot(i).player_id;
        if (id < map.size())
            map[id] = static_cast<std::uint8_t>(i);
    }
    return map;
}

}  // namespace vantora
