#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "replay/action.h"

namespace vantora {

class Replay;

// What a production decision does.
enum class BuildKind : std::uint8_t { build, train, morph, research, upgrade, merge, cancel };

// "Build", "Train", "Morph", "Research", "Upgrade", "Merge", "Cancel".
std::string_view build_kind_name(BuildKind kind);

// One production decision of a player, with the analysis's verdict on it.
struct BuildItem {
    std::uint32_t frame = 0;
    std::string time;  // as every list shows a frame: "00:04:12"
    BuildKind kind = BuildKind::build;
    std::uint8_t opcode = 0;  // the command as the stream holds it
    // The unit, building, technology or upgrade from the game's name tables; a number the tables
    // do not name reads "Unknown (231)".
    std::string what;
    std::uint8_t reason = 0;  // the action's invalidation reason; 0 when it counts
};

// The kind of decision an action is, if it is one. Training interceptors and scarabs is left out:
// it repeats itself all game long and decides nothing.
std::optional<BuildKind> build_kind_of(const Action& action);

// One player's production decisions (actions in stream order, already analysed), in that order.
std::vector<BuildItem> build_order(std::span<const Action* const> actions);
std::vector<BuildItem> build_order(const Replay& replay, int slot);

}  // namespace vantora
