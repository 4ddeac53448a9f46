#pragma once

#include <cstdint>
#include <memory>
#include <span>

struct libdeflate_decompressor;

namespace vantora {

// The first byte of a zlib stream of the deflate method with a 32K window.
inline constexpr std::uint8_t zlib_first_byte = 0x78;

// Decodes zlib streams whose decoded size is known beforehand, one whole buffer at a time. Holds
// the decoder's tables, so one object serves every chunk of a load; it is not for two threads at
// once.
class ZlibInflater {
public:
    // Throws std::bad_alloc when the decoder cannot be had.
    ZlibInflater();
    ~ZlibInflater();
    ZlibInflater(ZlibInflater&&) noexcept;
    ZlibInflater& operator=(ZlibInflater&&) noexcept;

    // True when `input` is exactly one complete zlib stream (header, data, checksum, nothing
    // behind it) that decodes to exactly output.size() bytes. Nothing is written outside `output`;
    // after a failure its content is undefined.
    bool inflate_exact(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

private:
    struct Free {
        void operator()(libdeflate_decompressor* decoder) const;
    };
    std::unique_ptr<libdeflate_decompressor, Free> decoder_;
};

}  // namespace vantora
