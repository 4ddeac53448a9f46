/*
 * Reads, checks and skips sections that are stored as a row of chunks. read_chunks takes each
 * chunk plain or hands it to decode_chunk, while skip_section walks the same layout without
 * decoding. Both leave the input just behind the section, where the next one starts.
 */
#include "replay/section_reader.h"

#include <algorithm>

#include "platform/crc32.h"
#include "platform/dcl_decompress.h"

namespace vantora {

// Rounds up, with at least one chunk even for empty content: with 8192-byte chunks, 0 gives 1,
// 8192 gives 1 and 8193 gives 2.
std::uint64_t SectionReader::chunk_count(std::uint64_t decoded_size)
{
    return std::max<std::uint64_t>(1, (decoded_size + chunk_size - 1) / chunk_size);
}

std::uint32_t SectionReader::checksum(std::span<const std::uint8_t> content)
{
    return crc32(content) ^ 0xFFFFFFFFu;
}

// Succeeds only when the output is filled exactly; a chunk that decodes to fewer bytes counts as
// bad.
bool SectionReader::decode_chunk(std::span<const std::uint8_t> stored, std::span<std::uint8_t> decoded)
{
    if (!stored.empty() && stored[0] == zlib_first_byte)
        return inflater_.inflate_exact(stored, decoded);
    std::uint32_t written = 0;
    return dcl_decompress(decoded.data(), written, stored.data(), static_cast<std::uint32_t>(stored.size()),
                          static_cast<std::uint32_t>(decoded.size())) == 0 &&
           written == decoded.size();
}

// The caller must have matched count to the content's size: with too few chunks the rest of
// content stays untouched and the result is still true.
bool SectionReader::read_chunks(ReplayInput& input, std::span<std::uint8_t> content, std::uint32_t count,
                                std::uint32_t first_length, bool tolerate_bad_data)
{
    bool good = true;
    std::size_t done = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t stored = i == 0 ? first_length : input.u32();
        const std::span<std::uint8_t> decoded =
            content.subspan(done, std::min<std::size_t>(chunk_size, content.size() - done));
        done += decoded.size();
        // The plain test comes first, as in classic files; it can only hold up to 8192 bytes here.
        if (stored == decoded.size()) {
            input.read(decoded);
            continue;
        }
        if (stored > chunk_size)
            throw Replay::E(Replay::E::corrupted);
        const std::span<std::uint8_t> chunk(chunk_.data(), stored);
        input.read(chunk);
        if (decode_chunk(chunk, decoded))
            continue;
        if (!tolerate_bad_data)
            throw Replay::E(Replay::E::corrupted);
        // The loop goes on after a tolerated bad chunk, so that the input still ends behind the
        // section. A failed read or an oversized length throws even then.
        good = false;
    }
    return good;
}

void SectionReader::skip_section(ReplayInput& input, std::uint64_t decoded_size)
{
    input.u32();  // the checksum: the content is not decoded, so there is nothing to test it on
    const std::uint32_t count = input.u32();
    if (count != chunk_count(decoded_size))
        throw Replay::E(Replay::E::corrupted);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The first length is read here too, whereas read_chunks gets it from its caller.
        const std::uint32_t stored = input.u32();
        if (stored > chunk_size)
            throw Replay::E(Replay::E::corrupted);
        input.skip(stored);
    }
}

}  // namespace vantora
