/*
 * Turns a player's build order, the control group counts and the chat into rows of text for list
 * controls. The build order is kept whole beside a list of indexes that pass the filter, so a
 * filter change only rebuilds the indexes. The two tables are built afresh on each call and hold
 * no state.
 */
#include "views/build_model.h"

#include <utility>

#include "replay/chat_sender.h"
#include "replay/game_time.h"
#include "replay/names.h"
#include "replay/replay.h"

namespace vantora {

namespace {

std::string time_text(std::uint32_t frame)
{
    return format_hms(frames_to_seconds(frame));
}

}  // namespace

bool is_shown(const BuildItem& item, const BuildFilter& filter)
{
    if (filter.hide_ineffective && item.reason != 0)
        return false;
    // Both sides are in seconds and the comparison is strict: with a limit of 300 an item at 299
    // passes and one at 300 does not.
    return !filter.up_to_seconds || frames_to_seconds(item.frame) < *filter.up_to_seconds;
}

std::string build_cell(const BuildItem& item, int column)
{
    switch (column) {
    case 0: return item.time;
    case 1: return std::string(build_kind_name(item.kind));
    case 2: return item.what;
    case 3: return std::string(reason_texts[item.reason]);
    default: return {};
    }
}

void BuildRows::show(std::vector<BuildItem> items, const BuildFilter& filter)
{
    // The items must be in place before filtering, because the stored indexes refer to them.
    items_ = std::move(items);
    this->filter(filter);
}

void BuildRows::filter(const BuildFilter& filter)
{
    shown_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (is_shown(items_[i], filter))
            shown_.push_back(i);
    }
}

void BuildRows::clear()
{
    shown_.clear();
    items_.clear();
}

TableRows hotkey_table(const HotkeyUsage& usage)
{
    TableRows table;
    for (const std::uint8_t group : keyboard_order) {
        // The usage is indexed by the group's own number; the keyboard order decides only where
        // its row appears.
        const HotkeyGroupUsage& row = usage[group];
        table.push_back({std::to_string(group), std::to_string(row.assign), std::to_string(row.add),
                         std::to_string(row.select), row.first_frame ? time_text(*row.first_frame) : ""});
    }
    return table;
}

TableRows chat_table(const Replay& replay)
{
    TableRows table;
    for (const ChatMessage& line : replay.chat)
        table.push_back({time_text(line.frame), chat_sender_name(replay, line), line.text});
    if (table.empty())
        table.push_back({"", "", no_chat_text});
    return table;
}

}  // namespace vantora
