#include "platform/zlib_inflate.h"

#include <new>

#include <libdeflate.h>

namespace vantora {

void ZlibInflater::Free::operator()(libdeflate_decompressor* decoder) const
{
    libdeflate_free_decompressor(decoder);
}

ZlibInflater::ZlibInflater() : decoder_(libdeflate_alloc_decompressor())
{
    if (!decoder_)
        throw std::bad_alloc();
}

ZlibInflater::~ZlibInflater() = default;
ZlibInflater::ZlibInflater(ZlibInflater&&) noexcept = default;
ZlibInflater& ZlibInflater::operator=(ZlibInflater&&) noexcept = default;

bool ZlibInflater::inflate_exact(std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    // With no room for the decoded size asked back, the library fails a stream that decodes to
    // fewer bytes than the output holds, as it fails one that needs more; the consumed count tells
    // whether anything follows the stream.
    std::size_t consumed = 0;
    const libdeflate_result result =
        libdeflate_zlib_decompress_ex(decoder_.get(), input.data(), input.size(), output.data(), output.size(), &consumed, nullptr);
    return result == LIBDEFLATE_SUCCESS && consumed == input.size();
}

}  // namespace vantora
