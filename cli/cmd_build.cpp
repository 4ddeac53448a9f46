/*
 * Turns each player's analysed build order into either a text table or a list of field objects,
 * and leaves choosing the form and writing it to the shared player listing. Both forms draw their
 * items from the same filter, so --all affects them alike. The command line has to be parsed
 * before the two row callbacks are made, because they copy the --all flag at that moment.
 */
#include <string>
#include <vector>

#include "analysis/build_order.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/player_listing.h"
#include "cli/text_table.h"
#include "replay/names.h"

namespace vantora::cli {

namespace {

constexpr const char* description =
    "The build order of each player of each replay FILE: what the player built, trained, morphed,\n"
    "researched, upgraded and merged, and what the player cancelled, in game order.\n";
constexpr const char* footer =
    "Without --all only the items that the analysis found effective are listed; with it every item,\n"
    "the ineffective ones with their reason (text: column Invalidation Reason; JSON and CSV: reason\n"
    "and reason_text, 0 and \"Valid\" for an effective item). With more than one FILE each file's\n"
    "tables are headed by its name, and each JSON object and CSV row starts with a \"file\" field.\n";

// The fields of one item, in the order that both --json and --csv give them.
nlohmann::ordered_json item_fields(const Replay& replay, int slot, const BuildItem& item)
{
    // The keys must not depend on the item or the player, since run_build also calls this with an
    // empty replay and a default item to show which fields a row has. The reason doubles as an
    // index into reason_texts, so it has to stay within that table.
    return {{"slot", slot},
            {"player", replay.player_name(slot)},
            {"frame", item.frame},
            {"time", item.time},
            {"kind", build_kind_name(item.kind)},
            {"opcode", item.opcode},
            {"what", item.what},
            {"reason", item.reason},
            {"reason_text", reason_texts[item.reason]}};
}

std::vector<BuildItem> listed_items(const Replay& replay, int slot, bool all)
{
    std::vector<BuildItem> items = build_order(replay, slot);
    // Reason 0 marks an effective item. Erasing in place keeps the remaining items in game order:
    // reasons 0, 3, 0 leave the first and the third.
    if (!all)
        std::erase_if(items, [](const BuildItem& item) { return item.reason != 0; });
    return items;
}

std::string build_table(const Replay& replay, int slot, bool all)
{
    std::vector<TextTable::Column> columns{{"Time"}, {"Kind"}, {"What"}};
    // This column and the extra cell below hang on the same flag: a row has three cells without
    // --all and four with it, matching the header.
    if (all)
        columns.push_back({"Invalidation Reason"});
    TextTable table(std::move(columns));
    for (const BuildItem& item : listed_items(replay, slot, all)) {
        std::vector<std::string> cells{item.time, std::string(build_kind_name(item.kind)), item.what};
        if (all)
            cells.emplace_back(reason_texts[item.reason]);
        table.add_row(std::move(cells));
    }
    return table.render();
}

}  // namespace

int run_build(Arguments args)
{
    CommandLine command("build", description, footer);
    bool all = false;
    PlayerListing options;
    options.declare(command, "item", "only the build order of player slot SLOT (0 to 7)");
    command.flag("--all", all, "also the ineffective items, with their reason");
    if (const auto done = command.parse(args))
        return *done;
    options.settle();

    // The flag is captured by value, so both callbacks carry the setting that parsing left.
    const PlayerRows rows{
        [all](const Replay& replay, int slot) { return build_table(replay, slot, all); },
        [all](const Replay& replay, int slot) {
            std::vector<nlohmann::ordered_json> fields;
            for (const BuildItem& item : listed_items(replay, slot, all))
                fields.push_back(item_fields(replay, slot, item));
            return fields;
        }};
    return write_player_listings(options, rows, item_fields(Replay{}, 0, BuildItem{}));
}

}  // namespace vantora::cli
