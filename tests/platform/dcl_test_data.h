#pragma once

// Inputs and callbacks shared by the decoder's tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dcl_explode.h"

namespace vantora::test {

// A stream made by hand: plain literals, dictionary byte 4; the literals 'A' and 'I', a copy of 11
// bytes from 2 back (distance low bits 0001 in bits 3 to 6 of byte 5), then the end code.
inline const std::vector<std::uint8_t> known_vector = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
inline const std::string known_vector_output = "AIAIAIAIAIAIA";

struct Sample {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Empty, one byte, random, highly repetitive, word-like text, and a long mix of all of them that
// makes the decoder move its window many times.
inline std::vector<Sample> dcl_samples()
{
    std::mt19937 random(7);
    auto random_bytes = [&](std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (auto& b : v)
            b = static_cast<std::uint8_t>(random());
        return v;
    };
    std::vector<std::uint8_t> repetitive(8192);
    for (std::size_t i = 0; i < repetitive.size(); ++i)
        repetitive[i] = i < 4000 ? 0 : static_cast<std::uint8_t>("abc"[i % 3]);
    static const char* const words[] = {"select ", "move ", "attack ", "train ", "build ", "hotkey ", "\r\n", "zerg\t"};
    std::vector<std::uint8_t> text;
    while (text.size() < 8192) {
        const std::string word = words[random() % std::size(words)];
        text.insert(text.end(), word.begin(), word.end());
    }
    text.resize(8192);
    std::vector<std::uint8_t> mix;
    while (mix.size() < 100000) {
        const auto& part = random() % 3 == 0 ? random_bytes(1 + random() % 600) : random() % 2 ? text : repetitive;
        const std::size_t from = random() % part.size();
        const std::size_t n = std::min<std::size_t>(1 + random() % 3000, part.size() - from);
        mix.insert(mix.end(), part.begin() + static_cast<std::ptrdiff_t>(from),
                   part.begin() + static_cast<std::ptrdiff_t>(from + n));
    }
    return {{"empty", {}},
            {"one byte", {0x5a}},
            {"random", random_bytes(8192)},
            {"repetitive", repetitive},
            {"text", text},
            {"long mix", mix}};
}

inline std::vector<std::uint8_t> dcl_sample(const std::string& name)
{
    for (auto& sample : dcl_samples())
        if (sample.name == name)
            return std::move(sample.bytes);
    throw std::invalid_argument("no sample " + name);
}

// Runs dcl_explode over `compressed`, handing the input out in pieces of at most `piece` bytes.
struct PiecewiseExplode {
    int result = -1;
    std::vector<std::uint8_t> output;

    PiecewiseExplode(std::span<const std::uint8_t> compressed, std::uint32_t piece)
        : input_(compressed), piece_(piece)
    {
        auto read = [](std::uint8_t* buffer, std::uint32_t size, void* context) -> std::uint32_t {
            auto& self = *static_cast<PiecewiseExplode*>(context);
            const auto n = static_cast<std::uint32_t>(std::min<std::size_t>({size, self.piece_, self.input_.size()}));
            if (n != 0)
                std::memcpy(buffer, self.input_.data(), n);
            self.input_ = self.input_.subspan(n);
            return n;
        };
        auto write = [](const std::uint8_t* buffer, std::uint32_t size, void* context) {
            auto& self = *static_cast<PiecewiseExplode*>(context);
            self.output.insert(self.output.end(), buffer, buffer + size);
        };
        // Not zeroed, as a caller's scratch memory would not be: a decoder that uses bytes it
        // did not write shows.
        std::vector<unsigned char> work_area(dcl_work_area_size, 0xa5);
        result = dcl_explode(read, write, work_area.data(), this);
    }

private:
    std::span<const std::uint8_t> input_;
    std::size_t piece_;
};

}  // namespace vantora::test
