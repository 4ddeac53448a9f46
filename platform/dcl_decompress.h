#pragma once

#include <cstdint>

namespace vantora {

// Result of dcl_decompress when the decoded bytes would not fit into the output area.
inline constexpr int dcl_output_too_small = 4;

// What dcl_decompress shares with its two callbacks.
struct DclContext {
    std::uint8_t* output;         // first byte to write
    std::uint32_t written;        // bytes written so far
    const std::uint8_t* input;    // next byte to hand out
    std::uint32_t remaining;      // input bytes not yet handed out
    std::uint32_t capacity;       // size of the output area
    bool overflow;                // set once a write did not fit
};

// Read callback of dcl_explode over DclContext: hands out the smaller of `size` and the
// remaining input; 0 at its end.
std::uint32_t dcl_read(std::uint8_t* buffer, std::uint32_t size, void* context);

// Write callback of dcl_explode over DclContext: appends the bytes when they fit, otherwise
// copies nothing and sets the overflow flag.
void dcl_write(const std::uint8_t* buffer, std::uint32_t size, void* context);

// Decodes one compressed block of `input_length` bytes into `output` (room for `capacity` bytes).
// Returns 0 with `written` set to the decoded size, dcl_output_too_small when the decoded bytes do
// not fit, or the nonzero result of dcl_explode; `written` is 0 after every failure.
int dcl_decompress(std::uint8_t* output, std::uint32_t& written, const std::uint8_t* input,
                   std::uint32_t input_length, std::uint32_t capacity);

}  // namespace vantora
