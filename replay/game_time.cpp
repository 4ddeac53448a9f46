#include "replay/game_time.h"

#include <cstdio>
#include <limits>

namespace vantora {

std::uint32_t frames_to_seconds(std::uint32_t frames)
{
    // The double nearest to 1 / 23.8. Multiplying by it, rather than dividing by 23.8, is what
    // puts exact multiples such as 2856 frames just below the whole second (119, not 120).
    constexpr double seconds_per_frame = 0.04201680672268907;
    return static_cast<std::uint32_t>(frames * seconds_per_frame);
}

std::uint32_t seconds_to_frames(double seconds)
{
    const double frames = seconds * 23.8;
    // Converting a double outside the u32 range is undefined; such times do not occur in a game,
    // so they are held at the ends of the range.
    if (!(frames >= 0.0))
        return 0;
    if (frames >= 4294967296.0)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(frames);
}

std::string format_hms(std::uint32_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                  static_cast<unsigned>(seconds % 3600 / 60), static_cast<unsigned>(seconds % 60));
    return text;
}

}  // namespace vantora
