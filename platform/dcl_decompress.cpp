/*
 * Runs dcl_explode from one memory block to another. Both callbacks share a DclContext on the
 * stack: dcl_read advances the input, dcl_write fills the output or raises the overflow flag, and
 * dcl_decompress turns that state into a result once decoding ends.
 */
#include "platform/dcl_decompress.h"

#include <algorithm>
#include <cstring>

#include "platform/dcl_explode.h"

namespace vantora {

std::uint32_t dcl_read(std::uint8_t* buffer, std::uint32_t size, void* context)
{
    auto& c = *static_cast<DclContext*>(context);
    const std::uint32_t n = std::min(size, c.remaining);
    if (n != 0) {
        std::memcpy(buffer, c.input, n);
        c.input += n;
        c.remaining -= n;
    }
    return n;
}

void dcl_write(const std::uint8_t* buffer, std::uint32_t size, void* context)
{
    auto& c = *static_cast<DclContext*>(context);
    // Compared as room left, so that a large count cannot wrap the sum.
    if (size > c.capacity - c.written) {
        // The callback returns nothing, so it cannot stop the decoder; the flag stays set until
        // dcl_decompress looks at it.
        c.overflow = true;
        return;
    }
    if (size != 0)
        std::memcpy(c.output + c.written, buffer, size);
    c.written += size;
}

int dcl_decompress(std::uint8_t* output, std::uint32_t& written, const std::uint8_t* input,
                   std::uint32_t input_length, std::uint32_t capacity)
{
    DclContext context{output, 0, input, input_length, capacity, false};
    unsigned char work_area[dcl_work_area_size];
    const int result = dcl_explode(dcl_read, dcl_write, work_area, &context);
    // Tested before the result, since dcl_explode can return 0 although bytes were dropped.
    if (context.overflow) {
        written = 0;
        return dcl_output_too_small;
    }
    if (result != 0) {
        written = 0;
        return result;
    }
    written = context.written;
    return 0;
}

}  // namespace vantora
