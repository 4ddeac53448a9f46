#include <algorithm>
#include <array>
#include <istream>
#include <new>
#include <string_view>

#include "platform/dcl_decompress.h"
#include "platform/zlib_inflate.h"
#include "replay/byte_reader.h"
#include "replay/replay.h"
#include "replay/replay_input.h"
#include "replay/section_reader.h"

namespace vantora {
namespace {

// A compressed chunk of the command section holds at most this many stored bytes.
constexpr std::uint32_t max_compressed_chunk = 8192;

// The ID section of every file: checksum, chunk count, stored length, then the four ID bytes.
constexpr std::size_t id_section_size = 16;
constexpr std::size_t id_at = 12;
constexpr std::string_view id_1_21 = "seRS";

// The fields of the sections inside the two prefixes, in classic files as in newer ones.
constexpr std::size_t header_checksum_at = 16;
constexpr std::size_t header_chunk_count_at = 20;
constexpr std::size_t command_size_checksum_at = 0;
constexpr std::size_t command_checksum_at = 16;

// The names section: a record of 96 bytes per slot, twelve of them, each a zero-terminated text.
constexpr std::size_t names_record_size = 96;
constexpr std::size_t names_section_size = 12 * names_record_size;

bool says_1_21(const std::array<std::uint8_t, Replay::prefix_size>& prefix)
{
    return std::equal(id_1_21.begin(), id_1_21.end(), prefix.begin() + id_at);
}

// A section of four plain bytes (the ID, a size): one chunk of four bytes, and its checksum.
bool is_small_section(const ByteReader& fields, std::size_t at)
{
    return fields.u32(at + 4) == 1 && fields.u32(at + 8) == 4 &&
           fields.u32(at) == SectionReader::checksum(fields.rest(at + 12).first(4));
}

// A command size too large for the machine is a message of its own, not a crash.
void allocate_commands(Replay& replay, std::uint32_t size)
{
    try {
        replay.command_data = ByteBuffer::zeroed(size);
    } catch (const std::bad_alloc&) {
        throw Replay::E(Replay::E::out_of_memory);
    }
}

// The classic layout: a 28-byte prefix whose last field is the packed header's length; the packed
// header (DCL data that decodes to the 633-byte game header); a 28-byte command prefix holding the
// command section's decoded size, its chunk count and the stored length of its first chunk; the
// first chunk; then each further chunk as a 32-bit stored length and its bytes. A chunk whose
// stored length is exactly what is still missing of the section is stored plain, every other chunk
// is DCL data of at most 8192 bytes. Nothing behind the last chunk is read. The order of the tests
// decides which message a damaged file gets: a file that ends early always reports a failed read.
// The prefixes are the fields of the sections of the newer layout (the ID section, then the
// header's checksum, chunk count and first length; the command size's section, then the commands'
// checksum, chunk count and first length): their checksums are tested, but a mismatch only marks
// the replay, it never fails the load.
void load_classic(Replay& replay, ReplayInput& input)
{
    const std::uint32_t header_length = replay.packed_header_length();
    if (header_length > GameHeader::size)
        throw Replay::E(Replay::E::corrupted);
    std::array<std::uint8_t, GameHeader::size> packed_header;
    input.read(std::span(packed_header).first(header_length));
    std::uint32_t written = 0;
    const int result = dcl_decompress(replay.header.bytes.data(), written, packed_header.data(), header_length,
                                      GameHeader::size);
    if (result != 0 || written != GameHeader::size)
        throw Replay::E(Replay::E::corrupted);
    const ByteReader file_fields(replay.file_prefix);
    replay.checksums_match = is_small_section(file_fields, 0) &&
                             file_fields.u32(header_checksum_at) == SectionReader::checksum(replay.header.bytes);

    input.read(replay.command_prefix);
    const ByteReader command_fields(replay.command_prefix);
    replay.checksums_match = replay.checksums_match && is_small_section(command_fields, command_size_checksum_at);
    const std::uint32_t size = replay.command_size();
    if (size == 0)
        return;  // a header without commands: not an error, but nothing is loaded
    allocate_commands(replay, size);

    // Each load has its own chunk buffer, so that loads on several threads never share one.
    std::array<std::uint8_t, max_compressed_chunk> chunk;
    std::uint32_t decoded = 0;
    const std::uint32_t chunks = replay.chunk_count();
    for (std::uint32_t i = 0; i < chunks; ++i) {
        const std::uint32_t stored = i == 0 ? replay.first_chunk_length() : input.u32();
        const std::uint32_t missing = size - decoded;
        // The plain test comes first: a plain chunk may be larger than a compressed one can be.
        if (stored == missing) {
            input.read(replay.command_data.span().subspan(decoded, stored));
            decoded += stored;
            continue;
        }
        if (stored > max_compressed_chunk)
            throw Replay::E(Replay::E::corrupted);
        input.read(std::span(chunk).first(stored));
        if (dcl_decompress(replay.command_data.data() + decoded, written, chunk.data(), stored, missing) != 0)
            throw Replay::E(Replay::E::corrupted);
        decoded += written;
    }
    if (decoded != size)
        throw Replay::E(Replay::E::corrupted);
    replay.checksums_match = replay.checksums_match && SectionReader::checksum(replay.command_data.span()) ==
                                                           command_fields.u32(command_checksum_at);
    replay.decode_commands();
    replay.loaded = true;
}

// The players' names of the names section, or nothing when the section does not decode: the
// header's names serve then. Only a section that cannot be passed over fails the file.
std::optional<std::array<std::string, GameHeader::slot_count>> read_names(ReplayInput& input, SectionReader& sections)
{
    const std::uint32_t checksum = input.u32();
    const std::uint32_t count = input.u32();
    if (count != SectionReader::chunk_count(names_section_size))
        throw Replay::E(Replay::E::corrupted);
    std::array<std::uint8_t, names_section_size> content{};
    const bool decoded = sections.read_chunks(input, content, count, input.u32(), true);
    if (!decoded || SectionReader::checksum(content) != checksum)
        return std::nullopt;
    const ByteReader records(content);
    std::array<std::string, GameHeader::slot_count> names;
    for (std::size_t slot = 0; slot < names.size(); ++slot)
        names[slot] = records.text(slot * names_record_size, names_record_size);
    return names;
}

// The newer layout (game versions 1.18 and later) is a row of sections: the ID, the game header,
// the command size, the commands, the map size, the map, the players' names, then tagged sections
// (four ASCII bytes, a 32-bit size, and that many bytes holding one section) up to the end of the
// file. A 1.21 file gives after its ID the offset of its first tagged section. The header's and the
// commands' checksums are tested; the map and the tagged sections are passed over without being
// decoded. Every section up to the names is required, and a file that ends early reports a failed
// read here too.
void load_sections(Replay& replay, ReplayInput& input)
{
    SectionReader sections;
    const ByteReader file_fields(replay.file_prefix);
    if (!is_small_section(file_fields, 0) || file_fields.u32(header_chunk_count_at) != 1)
        throw Replay::E(Replay::E::corrupted);
    sections.read_chunks(input, replay.header.bytes, 1, replay.packed_header_length());
    if (SectionReader::checksum(replay.header.bytes) != file_fields.u32(header_checksum_at))
        throw Replay::E(Replay::E::corrupted);

    input.read(replay.command_prefix);
    const ByteReader command_fields(replay.command_prefix);
    if (!is_small_section(command_fields, command_size_checksum_at))
        throw Replay::E(Replay::E::corrupted);
    const std::uint32_t size = replay.command_size();
    if (size == 0)
        return;  // a header without commands, as in classic files
    if (replay.chunk_count() != SectionReader::chunk_count(size))
        throw Replay::E(Replay::E::corrupted);
    allocate_commands(replay, size);
    sections.read_chunks(input, replay.command_data.span(), replay.chunk_count(), replay.first_chunk_length());
    if (SectionReader::checksum(replay.command_data.span()) != command_fields.u32(command_checksum_at))
        throw Replay::E(Replay::E::corrupted);

    std::array<std::uint8_t, 16> map_size_section;
    input.read(map_size_section);
    const ByteReader map_fields(map_size_section);
    if (!is_small_section(map_fields, 0))
        throw Replay::E(Replay::E::corrupted);
    sections.skip_section(input, map_fields.u32(12));
    replay.section_names = read_names(input, sections);

    if (replay.format == ReplayFormat::v1_21 && input.position() != replay.tagged_sections_at)
        throw Replay::E(Replay::E::corrupted);
    while (!input.at_end()) {
        input.u32();  // the tag
        input.skip(input.u32());
    }

    replay.decode_commands();
    replay.loaded = true;
}

}  // namespace

// A file is read as classic unless its ID says "seRS" (1.21 and later) or its header's chunk is a
// zlib stream (1.18 to 1.20); classic files have neither.
void Replay::load(std::istream& stream)
{
    reset();
    if (stream.fail())
        throw E(E::cannot_access);
    // A failure to seek shows up as a failed read just below.
    stream.seekg(0);
    ReplayInput input(stream);

    input.read(file_prefix);
    if (says_1_21(file_prefix)) {
        format = ReplayFormat::v1_21;
        // The extra field sits between the ID and the header's section; the prefix takes the
        // header section's fields behind the ID, as in every other file.
        tagged_sections_at = ByteReader(file_prefix).u32(id_section_size);
        std::copy(file_prefix.begin() + id_section_size + 4, file_prefix.end(), file_prefix.begin() + id_section_size);
        input.read(std::span(file_prefix).last(4));
    } else if (packed_header_length() != 0 && input.peek() == zlib_first_byte) {
        // An empty header chunk is not peeked at: at the end of the file that would fail the
        // stream and turn a classic file's "Corrupted file" into a failed read.
        format = ReplayFormat::v1_18;
    }
    if (format == ReplayFormat::classic)
        load_classic(*this, input);
    else
        load_sections(*this, input);
}

}  // namespace vantora
