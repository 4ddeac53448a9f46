#pragma once

// Test fixtures: the bytes of replay files, written from a chosen header and command section.
//
//     ReplayBuilder builder;
//     builder.game_name("Test game").map("Lost Temple").player(0, "Alice", race_terran)
//            .player(1, "Bob", race_zerg)
//            .commands(CommandBlocks().block(16, {0x00, 0x1A, 0x00}).bytes());
//     std::istringstream stream = builder.stream();
//     Replay replay;
//     replay.load(stream);
//
// By default the command section is stored as compressed chunks of at most 8192 decoded bytes,
// as the game writes it. Damaged files: replace the packed header, override any size field
// (packed_header_length, command_size, chunk_count, chunk_length), add raw chunks or bytes behind
// the section; layout() tells where each part landed, for truncating or changing bytes by hand.
//
// Classic files carry their sections' checksums in the two prefixes, as the game writes them.
// Newer layouts (format(FileFormat::v1_18) or v1_21): the same header and commands written as the
// row of sections that game versions 1.18 and later write, compressed with zlib, with their
// checksums, a map, the players' names section and, for 1.21, the tagged sections behind it. The
// size overrides then apply to the header's and the command section's fields, and the checksums
// and the offset of the tagged sections can be changed too.
//
// The DCL parts are made by the test-only reference compressor, the zlib parts by zlib's own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vantora::test {

inline constexpr std::uint8_t race_zerg = 0;
inline constexpr std::uint8_t race_terran = 1;
inline constexpr std::uint8_t race_protoss = 2;

// Literal modes of the compressor.
inline constexpr unsigned dcl_binary = 0;  // literals stored as 8 bits
inline constexpr unsigned dcl_ascii = 1;   // literals Huffman-coded

// Compresses with the reference compressor; dictionary_size is 1024, 2048 or 4096.
std::vector<std::uint8_t> dcl_compress(std::span<const std::uint8_t> data, unsigned mode = dcl_binary,
                                       unsigned dictionary_size = 4096);

// One complete zlib stream of the data, made by zlib (at its default level, as the game's files are).
std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> data);

// What a newer file's section checksum holds for this content (zlib's CRC-32, complemented).
std::uint32_t section_checksum(std::span<const std::uint8_t> content);

enum class FileFormat { classic, v1_18, v1_21 };

// One player slot of the header. An unset slot is empty: player number 255, kind 0, as the game
// writes them.
struct SlotSpec {
    std::uint8_t player_id = 255;
    std::uint8_t kind = 0;
    std::uint8_t race = 0;
    std::string name;
};

// Compressed is the format's own compression: DCL in classic files, zlib in newer ones; dcl is DCL
// in either.
enum class Storage { plain, compressed, dcl };

// One chunk of the command section: how many decoded bytes it holds and how they are stored. In a
// classic file the loader takes a chunk as plain when its stored length is exactly what is still
// missing of the section, so a plain chunk is read as one only in the last place; in a newer file
// when its stored length is what the chunk decodes to.
struct ChunkSpec {
    std::size_t decoded_length;
    Storage storage;
    // Compressed chunks only: zero bytes added behind the compressed data up to this stored
    // length (the decoder stops at the data's end code), to reach a chosen size.
    std::size_t padded_length = 0;
};

// Where the parts of a built file start.
struct FileLayout {
    std::size_t packed_header_at = 0;
    // In newer files too the command size lies 12 bytes in, the chunk count 20, the first length 24.
    std::size_t command_prefix_at = 0;
    std::vector<std::size_t> chunk_length_at;  // the length field of each chunk (chunk 0's is in the command prefix)
    std::vector<std::size_t> chunk_at;         // the first stored byte of each chunk
    std::size_t end_of_chunks = 0;             // where the command section ends
    std::size_t size = 0;

    // The checksums of the header and the commands (in classic files too, unless the prefixes
    // were given).
    std::size_t header_checksum_at = 0;
    std::size_t command_checksum_at = 0;
    // Newer files only.
    std::size_t names_checksum_at = 0;
    std::size_t tagged_sections_offset_at = 0;  // 1.21 only
    std::size_t tagged_sections_at = 0;
    std::vector<std::size_t> tagged_section_ends;
    // Every chunk of every section, tagged ones included: its length field and where it ends.
    std::vector<std::size_t> every_chunk_length_at;
    std::vector<std::size_t> every_chunk_end;
};

// A section of a newer file whose checksum can be changed.
enum class Section { header, commands, names };

class ReplayBuilder {
public:
    static constexpr std::size_t header_size = 633;

    // A header with eight empty slots, no commands.
    ReplayBuilder();

    // Header fields; texts longer than their field are cut to it.
    ReplayBuilder& game_name(std::string_view text);
    ReplayBuilder& creator(std::string_view text);
    ReplayBuilder& map(std::string_view text);
    ReplayBuilder& creation_time(std::uint32_t seconds);
    ReplayBuilder& slot(int index, SlotSpec slot);
    // An occupied slot (kind 2, as in a real game) whose player number is its index.
    ReplayBuilder& player(int index, std::string_view name, std::uint8_t race = race_terran);
    // Any byte of the 633, written after the fields above.
    ReplayBuilder& header_byte(std::size_t offset, std::uint8_t value);
    // The bytes of the two prefixes other than the size fields, which are written over them. By
    // default they hold what the game writes: the ID section and the sections' checksums.
    ReplayBuilder& file_prefix(const std::array<std::uint8_t, 28>& bytes);
    ReplayBuilder& command_prefix(const std::array<std::uint8_t, 28>& bytes);
    // How the header and the compressed chunks are compressed.
    ReplayBuilder& compression(unsigned mode, unsigned dictionary_size);

    // The layout of the file; classic unless told.
    ReplayBuilder& format(FileFormat format);
    // Newer files: a slot's record in the names section, which otherwise repeats the header's name
    // as slot() or player() gave it (there uncut).
    ReplayBuilder& section_name(int index, std::string_view utf8);
    ReplayBuilder& map_data(std::vector<std::uint8_t> bytes);
    // Damage: a section's checksum (classic files: the header's and the commands'), the offset of
    // the tagged sections (1.21).
    ReplayBuilder& checksum(Section section, std::uint32_t value);
    ReplayBuilder& tagged_sections_offset(std::uint32_t value);

    // The decoded command section.
    ReplayBuilder& commands(std::vector<std::uint8_t> bytes);
    ReplayBuilder& one_plain_chunk();
    ReplayBuilder& compressed_chunks(std::size_t max_decoded_length = 8192);
    // Exactly these chunks; their decoded lengths must add up to the command bytes. A compressed
    // chunk whose stored length would equal the bytes still missing is refused, since the loader
    // would take it for a plain chunk.
    ReplayBuilder& chunks(std::vector<ChunkSpec> chunks);
    // A further chunk stored as given, behind those of the command section (counted by chunk_count).
    ReplayBuilder& extra_chunk(std::vector<std::uint8_t> stored);
    // Bytes behind the last chunk.
    ReplayBuilder& trailing(std::vector<std::uint8_t> bytes);

    // Damage: the packed header as given instead of the compressed header, or the compressed
    // header cut to (or padded with zeros to) another decoded length before compression.
    ReplayBuilder& packed_header(std::vector<std::uint8_t> stored);
    ReplayBuilder& header_decoded_length(std::size_t length);
    // Damage: size fields with other values than the built file's.
    ReplayBuilder& packed_header_length(std::uint32_t value);
    ReplayBuilder& command_size(std::uint32_t value);
    ReplayBuilder& chunk_count(std::uint32_t value);
    ReplayBuilder& chunk_length(std::size_t index, std::uint32_t value);  // index 0: first_chunk_length

    // The decoded header as the loader should find it.
    std::array<std::uint8_t, header_size> header() const;
    std::vector<std::uint8_t> bytes() const;
    FileLayout layout() const;
    std::string str() const;
    std::istringstream stream() const;

private:
    std::vector<std::uint8_t> build(FileLayout* layout) const;
    std::vector<std::uint8_t> build_sections(FileLayout& where) const;
    std::vector<std::uint8_t> decoded_header() const;
    // The checksum that checksum() gave for the section, else the one of its content.
    std::uint32_t checksum_of(Section section, std::span<const std::uint8_t> content) const;
    std::vector<std::vector<std::uint8_t>> stored_chunks() const;
    std::vector<std::uint8_t> compress(std::span<const std::uint8_t> data, Storage storage) const;
    void text(std::size_t at, std::size_t length, std::string_view value);

    std::array<std::uint8_t, header_size> header_{};
    FileFormat format_ = FileFormat::classic;
    std::array<std::string, 8> section_names_;
    std::vector<std::uint8_t> map_;
    std::map<Section, std::uint32_t> checksums_;
    std::optional<std::uint32_t> tagged_sections_offset_;
    std::optional<std::array<std::uint8_t, 28>> file_prefix_;
    std::optional<std::array<std::uint8_t, 28>> command_prefix_;
    unsigned mode_ = dcl_binary;
    unsigned dictionary_size_ = 4096;
    std::vector<std::uint8_t> commands_;
    std::optional<std::vector<ChunkSpec>> chunks_;  // none: compressed chunks of max_chunk_
    std::size_t max_chunk_ = 8192;
    bool one_plain_chunk_ = false;
    std::vector<std::vector<std::uint8_t>> extra_chunks_;
    std::vector<std::uint8_t> trailing_;
    std::optional<std::vector<std::uint8_t>> packed_header_;
    std::optional<std::size_t> header_decoded_length_;
    std::optional<std::uint32_t> packed_header_length_;
    std::optional<std::uint32_t> command_size_;
    std::optional<std::uint32_t> chunk_count_;
    std::map<std::size_t, std::uint32_t> chunk_lengths_;
};

// A command section written block by block: each block is a frame, the length of its command
// bytes and the command bytes (player number, opcode, parameters, one command after another).
class CommandBlocks {
public:
    CommandBlocks& block(std::uint32_t frame, std::initializer_list<std::uint8_t> commands);
    CommandBlocks& block(std::uint32_t frame, const std::vector<std::uint8_t>& commands);
    // A block header with a length byte of your choice, followed by the given bytes.
    CommandBlocks& block_with_length(std::uint32_t frame, std::uint8_t length, const std::vector<std::uint8_t>& bytes);
    CommandBlocks& raw(const std::vector<std::uint8_t>& bytes);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vantora::test
