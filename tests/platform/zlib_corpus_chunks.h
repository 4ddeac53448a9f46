#pragma once

// The zlib chunks of real newer-format replays, found by walking their sections: the ID (and for
// "seRS" files the four bytes after it), then sections of a checksum, a chunk count and chunks of
// a 32-bit stored length and its bytes, up to the names section; tagged sections are left out.
// A chunk is plain when it is as long as what it decodes to (8192 bytes but for a section's last
// chunk); the others that start with 0x78 are zlib streams.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/corpus_chunks.h"

namespace vantora::test {

struct ZlibChunk {
    std::string origin;
    std::vector<std::uint8_t> stored;
    std::size_t decoded_size;
};

inline std::vector<ZlibChunk> zlib_chunks_of(const std::filesystem::path& path)
{
    const CorpusFile file(path);
    std::vector<ZlibChunk> chunks;
    std::size_t at = 16;
    if (file.bytes(12, 4) == std::vector<std::uint8_t>{'s', 'e', 'R', 'S'})
        at += 4;
    // The sections after the ID, by decoded size; the command and map sizes come from the
    // sections before them.
    std::uint64_t next_size = 633;
    const char* names[] = {"header", "command size", "commands", "map size", "map", "names"};
    for (const char* name : names) {
        const std::uint32_t count = file.u32(at + 4);
        at += 8;
        std::uint64_t rest = next_size;
        std::uint32_t last_four = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t stored = file.u32(at);
            const std::size_t decoded = static_cast<std::size_t>(std::min<std::uint64_t>(8192, rest));
            if (stored != decoded && file.bytes(at + 4, 1)[0] == 0x78)
                chunks.push_back({file.name() + " " + name + " chunk " + std::to_string(i), file.bytes(at + 4, stored),
                                  decoded});
            if (stored == 4)
                last_four = file.u32(at + 4);
            at += 4 + stored;
            rest -= decoded;
        }
        next_size = std::string(name) == "command size" || std::string(name) == "map size" ? last_four
                    : std::string(name) == "map"                                          ? 1152
                                                                                          : 0;
    }
    return chunks;
}

inline std::vector<ZlibChunk> zlib_corpus_chunks(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<ZlibChunk> chunks;
    for (const auto& path : paths) {
        std::vector<ZlibChunk> more = zlib_chunks_of(path);
        chunks.insert(chunks.end(), more.begin(), more.end());
    }
    return chunks;
}

}  // namespace vantora::test
