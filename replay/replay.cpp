/*
 * Holds the parts of a replay that do not read the stream: clearing it, turning error codes into
 * messages, and answering questions from the stored prefixes and header. load() calls reset()
 * first, so a load that throws leaves loaded false and nothing of the previous file behind.
 */
#include "replay/replay.h"

#include "replay/byte_reader.h"
#include "replay/utf8_text.h"

namespace vantora {
namespace {

// Where the size fields sit in the two prefixes.
constexpr std::size_t packed_header_length_at = 24;
// The size is the value of a four-byte section at bytes 0 to 15; the commands' own checksum, chunk
// count and first length follow from byte 16 and end exactly at 28.
constexpr std::size_t command_size_at = 12;
constexpr std::size_t chunk_count_at = 20;
constexpr std::size_t first_chunk_length_at = 24;

// 2005-02-18 21:24:43 UTC: games created later were recorded by version 1.12.
constexpr std::int32_t last_111_creation_time = 1108761883;

const char* error_message(int code)
{
    switch (code) {
    case Replay::E::write_failed:
        return "fwrite() failed";
    case Replay::E::read_failed:
        return "fread() failed";
    case Replay::E::seek_failed:
        return "fseek() failed";
    case Replay::E::corrupted:
        return "Corrupted file";
    case Replay::E::out_of_memory:
        return "Out of memory";
    case Replay::E::cannot_access:
        return "Can't access file";
    default:
        return "Unknown error";
    }
}

}  // namespace

Replay::E::E(int code) : message_(error_message(code)) {}

Replay::~Replay()
{
    reset();
}

void Replay::reset()
{
    // The actions point into this buffer, so whoever replaces it must also clear them, as is done
    // below.
    command_data = ByteBuffer();
    format = ReplayFormat::classic;
    file_prefix.fill(0);
    tagged_sections_at = 0;
    header.bytes.fill(0);
    command_prefix.fill(0);
    loaded = false;
    checksums_match = true;
    actions.clear();  // keeps the storage for the next load
    section_names.reset();
    chat.clear();
}

std::string Replay::clean_text(std::string_view raw) const
{
    return format == ReplayFormat::classic ? strip_codes(raw) : clean_utf8(raw);
}

std::string Replay::player_name(int slot) const
{
    // A names section that did not decode leaves this empty, and the header's name serves. at()
    // throws std::out_of_range for a slot outside 0 to 7.
    if (section_names)
        return clean_text(section_names->at(static_cast<std::size_t>(slot)));
    return clean_text(header.slot(slot).name);
}

std::uint32_t Replay::packed_header_length() const
{
    return ByteReader(file_prefix).u32(packed_header_length_at);
}

std::uint32_t Replay::command_size() const
{
    return ByteReader(command_prefix).u32(command_size_at);
}

std::uint32_t Replay::chunk_count() const
{
    return ByteReader(command_prefix).u32(chunk_count_at);
}

std::uint32_t Replay::first_chunk_length() const
{
    return ByteReader(command_prefix).u32(first_chunk_length_at);
}

std::vector<int> Replay::players() const
{
    std::vector<int> slots;
    // A file with a command size of 0 fills the header but stays unloaded, so it lists no players.
    if (!loaded)
        return slots;
    for (int i = 0; i < GameHeader::slot_count; ++i)
        if (header.slot(i).kind != 0)
            slots.push_back(i);
    return slots;
}

int Replay::game_version() const
{
    // The time is compared as a signed number: a value with the top bit set is an early game.
    return static_cast<std::int32_t>(header.creation_time()) > last_111_creation_time ? 112 : 111;
}

// Does not test loaded: after reset() the kinds are all 0, so the answer is false.
bool Replay::single_kind2_slot() const
{
    int count = 0;
    for (int i = 0; i < GameHeader::slot_count; ++i)
        count += header.slot(i).kind == 2 ? 1 : 0;
    return count == 1;
}

}  // namespace vantora
