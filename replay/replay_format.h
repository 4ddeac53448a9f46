#pragma once

#include <string_view>

namespace vantora {

// How a replay file is laid out. Classic files (game versions up to 1.16) hold DCL data; from 1.18
// the sections are zlib streams, and from 1.21 the file says "seRS" and carries four more bytes
// after its ID.
enum class ReplayFormat { classic, v1_18, v1_21 };

// "classic", "1.18" or "1.21".
constexpr std::string_view format_name(ReplayFormat format)
{
    switch (format) {
    case ReplayFormat::v1_18:
        return "1.18";
    case ReplayFormat::v1_21:
        return "1.21";
    default:
        return "classic";
    }
}

}  // namespace vantora
