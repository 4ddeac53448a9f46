/*
 * Orders catalogue rows by one key and works out which key and direction a header click selects.
 * The caller holds both choices and passes them in; sort_entries and compare_entries then ask
 * entry_key_greater, so the key rules stand in one place. The recent-folder list is separate and
 * shares no state with the sorting.
 */
#include "store/catalog_order.h"

#include <algorithm>
#include <string_view>

#include "store/catalog_text.h"

namespace vantora {

namespace {

// Byte by byte as unsigned bytes, then the shorter first.
bool text_greater(std::string_view a, std::string_view b)
{
    const auto byte = [](char c) { return static_cast<unsigned char>(c); };
    // The arguments are swapped: b less than a means a greater than b. Without the projection, a
    // signed char would put bytes from 0x80 up before ASCII.
    return std::ranges::lexicographical_compare(b, a, std::ranges::less{}, byte, byte);
}

}  // namespace

bool entry_key_greater(const CatalogEntry& a, const CatalogEntry& b, std::uint32_t sort_mode)
{
    switch (sort_mode) {
    case sort_by_file:
        return text_greater(file_name_text(a.path), file_name_text(b.path));
    case sort_by_players:
        return a.players.size() > b.players.size();
    case sort_by_map:
        return text_greater(a.map_name, b.map_name);
    case sort_by_date:
        // As signed numbers, 0xFFFFFFFF is -1 and so ranks below 0.
        return static_cast<std::int32_t>(a.creation_time) > static_cast<std::int32_t>(b.creation_time);
    }
    return false;
}

int compare_entries(const CatalogEntry& a, const CatalogEntry& b, std::uint32_t sort_mode, bool sort_ascending)
{
    const bool greater = entry_key_greater(a, b, sort_mode);
    return sort_ascending == greater ? 1 : 0;
}

void sort_entries(std::vector<const CatalogEntry*>& rows, std::uint32_t sort_mode, bool sort_ascending)
{
    // The keys are compared strictly in both directions, so equal keys stay where they were in the
    // stable sort; compare_entries, which answers 1 for equal keys in descending order, is no
    // strict order.
    std::ranges::stable_sort(rows, [&](const CatalogEntry* a, const CatalogEntry* b) {
        return sort_ascending ? entry_key_greater(*b, *a, sort_mode) : entry_key_greater(*a, *b, sort_mode);
    });
}

std::optional<std::uint32_t> column_sort_mode(int column)
{
    switch (column) {
    case 0:
        return sort_by_file;
    case 1:
        return sort_by_players;
    case 3:
        return sort_by_map;
    case 4:
        return sort_by_date;
    }
    return std::nullopt;
}

bool click_sort_column(int column, std::uint32_t& sort_mode, bool& sort_ascending)
{
    const std::optional<std::uint32_t> mode = column_sort_mode(column);
    if (!mode)
        return false;
    // Tested before the mode is stored below; afterwards the two would always be equal and every
    // click would reverse the direction.
    if (*mode == sort_mode)
        sort_ascending = !sort_ascending;
    sort_mode = *mode;
    return true;
}

void update_recent_folders(std::array<std::string, 10>& recent_folders, const std::string& folder)
{
    auto found = std::ranges::find(recent_folders, folder);
    if (found == recent_folders.end()) {
        found = recent_folders.end() - 1;
        *found = folder;
    }
    // Moves the found entry to the front and shifts those before it back by one: with the match at
    // index 2, A B C D becomes C A B D.
    std::rotate(recent_folders.begin(), found, found + 1);
}

}  // namespace vantora
