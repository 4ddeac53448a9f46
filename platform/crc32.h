#pragma once

#include <cstdint>
#include <span>

namespace vantora {

// The CRC-32 of zlib and PNG, continued from `crc` (0 for a fresh checksum) over `bytes`.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace vantora
