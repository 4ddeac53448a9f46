#include <array>
#include <istream>
#include <new>

#include "platform/dcl_decompress.h"
#include "replay/byte_reader.h"
#include "replay/replay.h"

namespace vantora {
namespace {

// A compressed chunk of the command section holds at most this many stored bytes.
constexpr std::uint32_t max_compressed_chunk = 8192;

void read_exactly(std::istream& stream, std::uint8_t* into, std::uint32_t count)
{
    // A short read sets the stream's fail flag, so a file that ends early reports a failed read.
    stream.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    if (!stream || stream.gcount() != static_cast<std::streamsize>(count))
        throw Replay::E(Replay::E::read_failed);
}

std::uint32_t read_u32(std::istream& stream)
{
    std::array<std::uint8_t, 4> bytes;
    read_exactly(stream, bytes.data(), bytes.size());
    return ByteReader(bytes).u32(0);
}

}  // namespace

// File layout: a 28-byte prefix whose last field is the packed header's length; the packed header
// (DCL data that decodes to the 633-byte game header); a 28-byte command prefix holding the command
// section's decoded size, its chunk count and the stored length of its first chunk; the first
// chunk; then each further chunk as a 32-bit stored length and its bytes. A chunk whose stored
// length is exactly what is still missing of the section is stored plain, every other chunk is DCL
// data of at most 8192 bytes. Nothing behind the last chunk is read. The order of the tests below
// decides which message a damaged file gets: a file that ends early always reports a failed read.
void Replay::load(std::istream& stream)
{
    reset();
    if (stream.fail())
        throw E(E::cannot_access);
    // A failure to seek shows up as a failed read just below.
    stream.seekg(0);

    read_exactly(stream, file_prefix.data(), file_prefix.size());
    const std::uint32_t header_length = packed_header_length();
    if (header_length > GameHeader::size)
        throw E(E::corrupted);
    std::array<std::uint8_t, GameHeader::size> packed_header;
    read_exactly(stream, packed_header.data(), header_length);
    std::uint32_t written = 0;
    const int result =
        dcl_decompress(header.bytes.data(), written, packed_header.data(), header_length, GameHeader::size);
    if (result != 0 || written != GameHeader::size)
        throw E(E::corrupted);

    read_exactly(stream, command_prefix.data(), command_prefix.size());
    const std::uint32_t size = command_size();
    if (size == 0)
        return;  // a header without commands: not an error, but nothing is loaded
    try {
        command_data = ByteBuffer::zeroed(size);
    } catch (const std::bad_alloc&) {
        throw E(E::out_of_memory);
    }

    // Each load has its own chunk buffer, so that loads on several threads never share one.
    std::array<std::uint8_t, max_compressed_chunk> chunk;
    std::uint32_t decoded = 0;
    const std::uint32_t chunks = chunk_count();
    for (std::uint32_t i = 0; i < chunks; ++i) {
        const std::uint32_t stored = i == 0 ? first_chunk_length() : read_u32(stream);
        const std::uint32_t missing = size - decoded;
        // The plain test comes first: a plain chunk may be larger than a compressed one can be.
        if (stored == missing) {
            read_exactly(stream, command_data.data() + decoded, stored);
            decoded += stored;
            continue;
        }
        if (stored > max_compressed_chunk)
            throw E(E::corrupted);
        read_exactly(stream, chunk.data(), stored);
        if (dcl_decompress(command_data.data() + decoded, written, chunk.data(), stored, missing) != 0)
            throw E(E::corrupted);
        decoded += written;
    }
    if (decoded != size)
        throw E(E::corrupted);

    decode_commands();
    loaded = true;
}

}  // namespace vantora
