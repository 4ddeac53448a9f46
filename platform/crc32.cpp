/*
 * Hands the checksum to libdeflate, with the earlier value as its start.
 */
#include "platform/crc32.h"

#include <libdeflate.h>

namespace vantora {

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc)
{
    return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

}  // namespace vantora
