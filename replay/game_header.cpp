#include "replay/game_header.h"

#include <optional>

#include "platform/code_page.h"
#include "replay/byte_reader.h"
#include "replay/utf8_text.h"

namespace vantora {
namespace {

constexpr std::size_t creation_time_at = 8;
constexpr std::size_t game_name_at = 24;
constexpr std::size_t game_name_length = 48;
constexpr std::size_t creator_name_at = 72;
constexpr std::size_t creator_name_length = 25;
constexpr std::size_t map_name_at = 97;
constexpr std::size_t map_name_length = 64;
constexpr std::size_t slots_at = 161;
constexpr std::size_t slot_size = 36;

// Within one slot.
constexpr std::size_t player_id_at = 4;
constexpr std::size_t kind_at = 8;
constexpr std::size_t race_at = 9;
constexpr std::size_t team_at = 10;
constexpr std::size_t name_at = 11;
constexpr std::size_t name_length = slot_size - name_at;  // the name may fill the slot to its end

}  // namespace

std::uint32_t GameHeader::creation_time() const
{
    return ByteReader(bytes).u32(creation_time_at);
}

std::string GameHeader::game_name() const
{
    return ByteReader(bytes).text(game_name_at, game_name_length);
}

std::string GameHeader::creator_name() const
{
    return ByteReader(bytes).text(creator_name_at, creator_name_length);
}

std::string GameHeader::map_name() const
{
    return ByteReader(bytes).text(map_name_at, map_name_length);
}

PlayerSlot GameHeader::slot(int index) const
{
    if (index < 0 || index >= slot_count)
        throw std::out_of_range("no such player slot");
    const std::size_t at = slots_at + slot_size * static_cast<std::size_t>(index);
    const ByteReader reader(std::span<const std::uint8_t>(bytes).subspan(at, slot_size));
    return {reader.u8(player_id_at), reader.u8(kind_at), reader.u8(race_at), reader.text(name_at, name_length),
            reader.u8(team_at)};
}

std::string race_name(std::uint8_t race)
{
    switch (race) {
    case 0:
        return "Zerg";
    case 1:
        return "Terran";
    case 2:
        return "Protoss";
    default:
        return "Random";
    }
}

std::string strip_codes(std::string_view text)
{
    // The colour and formatting codes 0x00-0x07 go first, so that one between the bytes of a
    // character does not break it.
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 7)
            plain.push_back(c);
    // The classic clients wrote the texts in the code page of their system: Korean ones in 949,
    // Western ones in 1252. A text that reads as UTF-8 (every ASCII text does) is taken as it is;
    // otherwise the whole text is read in one code page, since one client wrote it: 949 when all
    // of it forms characters of 949, else 1252, in which every byte is a character.
    if (is_utf8(plain))
        return plain;
    if (std::optional<std::string> korean = cp949_to_utf8(plain))
        return std::move(*korean);
    return cp1252_to_utf8(plain);
}

}  // namespace vantora
