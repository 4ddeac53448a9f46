#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantora {

// One of the eight player slots of the header, decoded.
struct PlayerSlot {
    std::uint8_t player_id = 0;  // the player number the slot's commands carry
    std::uint8_t kind = 0;       // 0: empty slot
    std::uint8_t race = 0;       // 0 Zerg, 1 Terran, 2 Protoss, else Random
    std::string name;            // raw 8-bit bytes up to the first zero
    std::uint8_t team = 0;       // players who share it play on one side
};

// The decoded 633-byte game header, kept as bytes; the fields are read at fixed offsets.
struct GameHeader {
    static constexpr std::size_t size = 633;
    static constexpr int slot_count = 8;

    std::array<std::uint8_t, size> bytes{};

    std::uint32_t creation_time() const;
    std::string game_name() const;
    std::string creator_name() const;
    std::string map_name() const;
    PlayerSlot slot(int index) const;  // index 0..7
};

std::string race_name(std::uint8_t race);
// A classic replay's text as it is shown and stored: the colour codes 0x00-0x07 left out and the
// rest decoded to UTF-8 (UTF-8 as it is, else code page 949, else code page 1252). ASCII texts come
// out unchanged.
std::string strip_codes(std::string_view text);

}  // namespace vantora
