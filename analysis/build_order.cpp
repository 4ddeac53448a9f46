#include "analysis/build_order.h"

#include "analysis/command_fields.h"
#include "replay/game_time.h"
#include "replay/names.h"
#include "replay/replay.h"

namespace vantora {

namespace {

// The cancels beside Cancel Train; files of 1.18 and later also cancel research, upgrades and
// add-ons.
constexpr std::uint8_t cancel = 0x18;
constexpr std::uint8_t cancel_hatch = 0x19;
constexpr std::uint8_t cancel_research = 0x31;
constexpr std::uint8_t cancel_upgrade = 0x33;
constexpr std::uint8_t cancel_addon = 0x34;

// The unit types that the two merges make.
constexpr std::uint8_t archon = 194;
constexpr std::uint8_t dark_archon = 193;

// A name of a table, or the number itself when the game has no name for it, so that a damaged or
// unforeseen value still reads as something.
std::string named(const NameTable& table, std::uint8_t index)
{
    const std::string_view name = table[index];
    if (name == "Unknown")
        return "Unknown (" + std::to_string(index) + ")";
    return std::string(name);
}

std::string what_of(const Action& action, BuildKind kind)
{
    const Params p(action);
    switch (kind) {
    case BuildKind::build: {
        // A Terran building that lands again was built long before.
        std::string building = named(unittype_names, p.u8(5));
        return p.u8(0) == build_kind::land ? building + " (" + std::string(build_kind_names[build_kind::land]) + ")"
                                           : building;
    }
    case BuildKind::train:
    case BuildKind::morph: return named(unittype_names, p.u8(0));  // the low byte of the unit type
    case BuildKind::research: return named(tech_names, p.u8(0));
    case BuildKind::upgrade: return named(upgrade_names, p.u8(0));
    case BuildKind::merge:
        return named(unittype_names, command_of(action) == opcode::merge_archon ? archon : dark_archon);
    case BuildKind::cancel: return std::string(command_name(action.opcode));
    }
    return {};
}

}  // namespace

std::string_view build_kind_name(BuildKind kind)
{
    switch (kind) {
    case BuildKind::build: return "Build";
    case BuildKind::train: return "Train";
    case BuildKind::morph: return "Morph";
    case BuildKind::research: return "Research";
    case BuildKind::upgrade: return "Upgrade";
    case BuildKind::merge: return "Merge";
    case BuildKind::cancel: return "Cancel";
    }
    return {};
}

std::optional<BuildKind> build_kind_of(const Action& action)
{
    switch (command_of(action)) {
    case opcode::build: return BuildKind::build;
    // Larvae hatching into units is how Zerg trains them.
    case opcode::train:
    case opcode::hatch: return BuildKind::train;
    case opcode::morph: return BuildKind::morph;
    case opcode::research: return BuildKind::research;
    case opcode::upgrade: return BuildKind::upgrade;
    case opcode::merge_archon:
    case opcode::merge_dark_archon: return BuildKind::merge;
    case cancel:
    case cancel_hatch:
    case opcode::cancel_train:
    case cancel_research:
    case cancel_upgrade:
    case cancel_addon: return BuildKind::cancel;
    default: return std::nullopt;
    }
}

std::vector<BuildItem> build_order(std::span<const Action* const> actions)
{
    std::vector<BuildItem> items;
    for (const Action* action : actions) {
        const std::optional<BuildKind> kind = build_kind_of(*action);
        if (!kind)
            continue;
        items.push_back({action->frame, format_hms(frames_to_seconds(action->frame)), *kind, action->opcode,
                         what_of(*action, *kind), action->reason});
    }
    return items;
}

std::vector<BuildItem> build_order(const Replay& replay, int slot)
{
    return build_order(replay.player_actions(slot));
}

}  // namespace vantora
