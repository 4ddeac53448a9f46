#pragma once

#include <cstddef>
#include <cstdint>

namespace vantora {

// Asks for up to `size` bytes of compressed input, written to `buffer`; returns how many it gave,
// 0 at the end of the input.
using DclRead = std::uint32_t (*)(std::uint8_t* buffer, std::uint32_t size, void* context);

// Takes `size` decoded bytes from `buffer`.
using DclWrite = void (*)(const std::uint8_t* buffer, std::uint32_t size, void* context);

// The scratch memory a caller lends dcl_explode for one call; any alignment will do.
inline constexpr std::size_t dcl_work_area_size = 12596;

// Results of dcl_explode. 4 is not among them: dcl_decompress gives it to an output that does not fit.
enum DclResult : int {
    dcl_ok = 0,
    dcl_bad_literal_mode = 1,     // header byte 0 is neither 0 nor 1
    dcl_bad_dictionary_size = 2,  // header byte 1 is not 4, 5 or 6
    dcl_truncated_input = 3,      // the input ends before the end-of-stream code
    dcl_distance_too_far = 5,     // a copy reaches back before the first byte of output
};

// Decodes one PKWARE Data Compression Library stream: reads it through `read`, hands the decoded
// bytes to `write` in large pieces and passes `context` unchanged to both. Its buffers live in
// the `dcl_work_area_size` bytes at `work_area` (no heap; a few cursors on the stack). Returns a
// DclResult; on failure the output handed over so far is incomplete.
int dcl_explode(DclRead read, DclWrite write, void* work_area, void* context);

}  // namespace vantora
