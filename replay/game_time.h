#pragma once

#include <cstdint>
#include <string>

namespace vantora {

// The game runs at 23.8 frames per second; these are the only conversions between the two.
std::uint32_t frames_to_seconds(std::uint32_t frames);
std::uint32_t seconds_to_frames(double seconds);
std::string format_hms(std::uint32_t seconds);

}  // namespace vantora
