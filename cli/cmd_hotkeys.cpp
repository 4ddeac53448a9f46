/*
 * Reports control group use per player, as a table or as field objects, through the shared player
 * listing. Both forms compute the player's usage once and then walk the groups in keyboard order,
 * so their rows come in the same sequence. Groups that were never used are kept, which gives every
 * player the same number of rows.
 */
#include <string>
#include <vector>

#include "analysis/hotkey_usage.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/player_listing.h"
#include "cli/text_table.h"
#include "replay/game_time.h"

namespace vantora::cli {

namespace {

constexpr const char* description =
    "How each player of each replay FILE used the control groups: for each group, in the order of\n"
    "the keyboard (1 to 9, then 0), how often it was assigned, added to and selected, when it was\n"
    "first used, and how many of its selects the analysis found ineffective.\n";
constexpr const char* footer =
    "JSON and CSV give first_frame null (CSV: empty) for a group that was never used. With more than\n"
    "one FILE each file's tables are headed by its name, and each JSON object and CSV row starts\n"
    "with a \"file\" field.\n";

nlohmann::ordered_json group_fields(const Replay& replay, int slot, const HotkeyGroupUsage& group)
{
    // The explicit JSON conversion lets both branches of the first_frame choice have one type, so
    // an absent frame becomes null instead of a number that could pass for a real frame.
    return {{"slot", slot},
            {"player", replay.player_name(slot)},
            {"group", group.group},
            {"assign", group.assign},
            {"add", group.add},
            {"select", group.select},
            {"first_frame", group.first_frame ? nlohmann::ordered_json(*group.first_frame) : nullptr},
            {"ineffective_select", group.ineffective_select}};
}

std::string hotkey_table(const Replay& replay, int slot)
{
    using Align = TextTable::Align;
    TextTable table({{"Group", Align::right},
                     {"Assign", Align::right},
                     {"Add", Align::right},
                     {"Select", Align::right},
                     {"First use"},
                     {"Ineffective Select", Align::right}});
    const HotkeyUsage usage = hotkey_usage(replay, slot);
    // The usage is indexed by the group's own number, not by its position in the row order: group
    // 0 is read from usage[0] although its row comes last.
    for (const std::uint8_t number : keyboard_order) {
        const HotkeyGroupUsage& group = usage[number];
        // The test asks whether a first frame exists, not whether it is nonzero, so a group first
        // used at frame 0 still shows a time and only an unused one gets an empty cell.
        table.add_row({std::to_string(number), std::to_string(group.assign), std::to_string(group.add),
                       std::to_string(group.select),
                       group.first_frame ? format_hms(frames_to_seconds(*group.first_frame)) : "",
                       std::to_string(group.ineffective_select)});
    }
    return table.render();
}

}  // namespace

int run_hotkeys(Arguments args)
{
    CommandLine command("hotkeys", description, footer);
    PlayerListing options;
    options.declare(command, "group", "only the groups of player slot SLOT (0 to 7)");
    if (const auto done = command.parse(args))
        return *done;
    options.settle();

    // hotkey_table already takes a replay and a slot, so it serves as the table callback directly;
    // the field callback needs a wrapper to gather one object per group.
    const PlayerRows rows{hotkey_table, [](const Replay& replay, int slot) {
                              std::vector<nlohmann::ordered_json> fields;
                              const HotkeyUsage usage = hotkey_usage(replay, slot);
                              for (const std::uint8_t number : keyboard_order)
                                  fields.push_back(group_fields(replay, slot, usage[number]));
                              return fields;
                          }};
    // A default group is enough here, because the keys are the same for every group and only the
    // values differ.
    return write_player_listings(options, rows, group_fields(Replay{}, 0, HotkeyGroupUsage{}));
}

}  // namespace vantora::cli
