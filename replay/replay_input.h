#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <span>

#include "replay/byte_reader.h"
#include "replay/replay.h"

namespace vantora {

// The byte stream of a replay file as the loader reads it: every read that fails or comes up
// short is "fread() failed", and the bytes read so far are counted, so that the loader can tell
// where in the file it is without asking the stream.
class ReplayInput {
public:
    explicit ReplayInput(std::istream& stream) : stream_(stream) {}

    void read(std::span<std::uint8_t> into)
    {
        // A short read sets the stream's fail flag, so a file that ends early reports a failed read.
        stream_.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
        if (!stream_ || stream_.gcount() != static_cast<std::streamsize>(into.size()))
            throw Replay::E(Replay::E::read_failed);
        position_ += into.size();
    }

    std::uint32_t u32()
    {
        std::array<std::uint8_t, 4> bytes;
        read(bytes);
        return ByteReader(bytes).u32(0);
    }

    // Passes over bytes that are not decoded.
    void skip(std::uint32_t count)
    {
        stream_.ignore(static_cast<std::streamsize>(count));
        if (!stream_ || stream_.gcount() != static_cast<std::streamsize>(count))
            throw Replay::E(Replay::E::read_failed);
        position_ += count;
    }

    // The first byte still to read, without reading it; -1 at the end of the file.
    int peek() { return stream_.peek(); }
    bool at_end() { return stream_.peek() == std::istream::traits_type::eof(); }

    std::uint64_t position() const { return position_; }

private:
    std::istream& stream_;
    std::uint64_t position_ = 0;
};

}  // namespace vantora
