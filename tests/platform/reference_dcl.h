#pragma once

// The reference DCL coder of the test-only library, for fixtures and for comparison on valid
// data. It is no judge of damaged input: it copies its input unchanged when input and output
// sizes are equal and reports success on a too-small output.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

extern "C" {
int SCompExplode(void* output, int* output_length, void* input, int input_length);
unsigned int implode(unsigned int (*read)(char* buffer, unsigned int* size, void* param),
                     void (*write)(char* buffer, unsigned int* size, void* param), char* work_area,
                     void* param, unsigned int* type, unsigned int* dictionary_size);
}

namespace vantora::test {

inline constexpr unsigned reference_binary = 0;  // literals as plain bytes
inline constexpr unsigned reference_ascii = 1;   // literals coded

// Compresses `data` with the reference compressor in the given literal mode and dictionary size.
inline std::vector<std::uint8_t> reference_implode(std::span<const std::uint8_t> data, unsigned mode,
                                                   unsigned dictionary_size)
{
    struct Streams {
        std::span<const std::uint8_t> input;
        std::vector<std::uint8_t> output;
    } streams{data, {}};
    auto read = [](char* buffer, unsigned int* size, void* param) -> unsigned int {
        auto& s = *static_cast<Streams*>(param);
        const auto n = static_cast<unsigned int>(std::min<std::size_t>(*size, s.input.size()));
        if (n != 0)
            std::memcpy(buffer, s.input.data(), n);
        s.input = s.input.subspan(n);
        return n;
    };
    auto write = [](char* buffer, unsigned int* size, void* param) {
        auto& s = *static_cast<Streams*>(param);
        s.output.insert(s.output.end(), buffer, buffer + *size);
    };
    // The compressor's work area is about 35 KiB (measured); give it room to spare.
    std::vector<char> work_area(64 * 1024);
    unsigned int type = mode;
    unsigned int dictionary = dictionary_size;
    if (implode(read, write, work_area.data(), &streams, &type, &dictionary) != 0)
        throw std::runtime_error("reference compressor failed");
    return streams.output;
}

// Decodes valid compressed data with the reference decoder; nullopt when it reports failure or
// the output does not fit into `capacity` bytes.
inline std::optional<std::vector<std::uint8_t>> reference_explode(std::span<const std::uint8_t> compressed,
                                                                  std::uint32_t capacity)
{
    // One byte of room more than asked for, so that input and output sizes never match (which
    // would make it copy instead of decode) and an overlong output shows.
    std::vector<std::uint8_t> output(std::size_t{capacity} + 1);
    std::vector<std::uint8_t> input(compressed.begin(), compressed.end());
    int length = static_cast<int>(output.size());
    if (input.size() == output.size() ||
        SCompExplode(output.data(), &length, input.data(), static_cast<int>(input.size())) == 0 ||
        length < 0 || static_cast<std::uint32_t>(length) > capacity)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(length));
    return output;
}

}  // namespace vantora::test
