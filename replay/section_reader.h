#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/zlib_inflate.h"
#include "replay/replay_input.h"

namespace vantora {

// The sections of a newer-format file. A section is a checksum, a chunk count and that many
// chunks, each a 32-bit stored length and its bytes; the checksum is the complement of the CRC-32
// of the section's whole decoded content. Every chunk but the last decodes to exactly 8192 bytes,
// so the count follows from the decoded size, and no chunk is stored in more than 8192 bytes. A
// chunk whose stored length is what it decodes to is plain; any other chunk that starts with 0x78
// is one complete zlib stream, and the rest are DCL data.
class SectionReader {
public:
    static constexpr std::uint32_t chunk_size = 8192;

    // The chunk count of a section of this decoded size (at least 1, also for an empty one).
    static std::uint64_t chunk_count(std::uint64_t decoded_size);
    // What a section's checksum field holds for this content.
    static std::uint32_t checksum(std::span<const std::uint8_t> content);

    // Decodes the chunks of a section into `content`, which has the section's decoded size; the
    // first chunk's stored length has been read already. A stored length above 8192 is "Corrupted
    // file", and so, unless `tolerate_bad_data`, is a chunk that does not decode to its size; with
    // it, such chunks are passed over and false is returned, so that an optional section cannot
    // fail the file. The count must match (chunk_count) before this is called.
    bool read_chunks(ReplayInput& input, std::span<std::uint8_t> content, std::uint32_t count,
                     std::uint32_t first_length, bool tolerate_bad_data = false);

    // Passes over a section of this decoded size that is not needed, testing only its layout:
    // its chunk count (read here, with the checksum) and each stored length.
    void skip_section(ReplayInput& input, std::uint64_t decoded_size);

private:
    bool decode_chunk(std::span<const std::uint8_t> stored, std::span<std::uint8_t> decoded);

    ZlibInflater inflater_;
    std::array<std::uint8_t, chunk_size> chunk_;
};

}  // namespace vantora
