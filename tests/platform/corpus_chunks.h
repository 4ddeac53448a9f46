#pragma once

// The compressed blocks of real replays: each file's packed game header and every command chunk
// that is not stored plain, with what the reference decoder makes of them.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/reference_dcl.h"

namespace vantora::test {

struct CorpusChunk {
    std::string origin;                  // file name and block, for failure messages
    std::vector<std::uint8_t> compressed;
    std::uint32_t capacity;              // room the replay leaves for the decoded bytes
    std::vector<std::uint8_t> expected;  // the reference decoder's output
};

// A whole file, read through bounds-checked little-endian accessors.
class CorpusFile {
public:
    explicit CorpusFile(const std::filesystem::path& path) : name_(path.filename().string())
    {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::uint32_t u32(std::size_t at) const
    {
        const auto b = bytes(at, 4);
        return b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24;
    }

    std::vector<std::uint8_t> bytes(std::size_t at, std::size_t n) const
    {
        if (at > bytes_.size() || n > bytes_.size() - at)
            throw std::runtime_error(name_ + ": file ends inside its layout");
        return {bytes_.begin() + static_cast<std::ptrdiff_t>(at), bytes_.begin() + static_cast<std::ptrdiff_t>(at + n)};
    }

    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<std::uint8_t> bytes_;
};

// Walks one replay's container: a 28-byte prefix (packed header length at 24), the packed header
// (633 bytes decoded), a 28-byte command prefix (command size at 12, chunk count at 20, first
// chunk length at 24), the first chunk, then each further chunk as a 32-bit length and its bytes.
// A chunk that exactly completes the command size is plain; the others are compressed.
inline std::vector<CorpusChunk> replay_chunks(const std::filesystem::path& path)
{
    const CorpusFile file(path);
    std::vector<CorpusChunk> chunks;
    auto add = [&](std::string origin, std::vector<std::uint8_t> compressed, std::uint32_t capacity) {
        auto expected = reference_explode(compressed, capacity);
        if (!expected)
            throw std::runtime_error(file.name() + " " + origin + ": the reference decoder rejects it");
        chunks.push_back({file.name() + " " + origin, std::move(compressed), capacity, std::move(*expected)});
        return static_cast<std::uint32_t>(chunks.back().expected.size());
    };

    const std::uint32_t header_length = file.u32(24);
    std::size_t at = 28;
    add("header", file.bytes(at, header_length), 633);
    at += header_length;
    const std::uint32_t command_size = file.u32(at + 12);
    const std::uint32_t chunk_count = file.u32(at + 20);
    std::uint32_t length = file.u32(at + 24);
    at += 28;
    std::uint32_t decoded = 0;
    for (std::uint32_t i = 0; i < chunk_count && decoded < command_size; ++i) {
        if (i != 0) {
            length = file.u32(at);
            at += 4;
        }
        auto stored = file.bytes(at, length);
        at += length;
        if (length == command_size - decoded)
            decoded += length;
        else
            decoded += add("chunk " + std::to_string(i), std::move(stored), command_size - decoded);
    }
    return chunks;
}

// Every compressed block of every replay in `folder`, files in name order.
inline std::vector<CorpusChunk> corpus_chunks(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<CorpusChunk> chunks;
    for (const auto& file : files) {
        auto more = replay_chunks(file);
        std::move(more.begin(), more.end(), std::back_inserter(chunks));
    }
    return chunks;
}

}  // namespace vantora::test
