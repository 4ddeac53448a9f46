#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/replay_catalog.h"

namespace vantora {

// The order of the Browser's list and the choices that change it, kept apart from the page so
// that they can be had without a window.

// Sort modes, as the settings store them.
inline constexpr std::uint32_t sort_by_file = 0;
inline constexpr std::uint32_t sort_by_players = 1;
inline constexpr std::uint32_t sort_by_map = 2;
inline constexpr std::uint32_t sort_by_date = 3;

// Whether the key of `a` is greater than that of `b` under `sort_mode`: file names and maps as
// unsigned bytes, then the shorter first; player counts; creation times as signed 32-bit numbers.
// Under a mode outside 0 to 3 no entry is greater than another.
bool entry_key_greater(const CatalogEntry& a, const CatalogEntry& b, std::uint32_t sort_mode);

// 1 when `a` goes after `b`, else 0 (never negative): ascending, when its key is greater;
// descending, when it is not, so that descending is the ascending answer reversed.
int compare_entries(const CatalogEntry& a, const CatalogEntry& b, std::uint32_t sort_mode, bool sort_ascending);

// Sorts the rows by compare_entries; rows with equal keys keep the order they had, in both
// directions.
void sort_entries(std::vector<const CatalogEntry*>& rows, std::uint32_t sort_mode, bool sort_ascending);

// The sort mode of a list column ("File", "Players", "Map", "Date"); none for "Names & Races" and
// any other column.
std::optional<std::uint32_t> column_sort_mode(int column);

// A click on a column header: the same sort column again reverses the direction, another one keeps
// it and becomes the sort column. False, changing nothing, for a column without a sort mode.
bool click_sort_column(int column, std::uint32_t& sort_mode, bool& sort_ascending);

// Makes `folder` the first of the recent folders: an equal entry (exact comparison, empty texts
// included) moves to the front, otherwise `folder` goes in front and the last entry drops off.
void update_recent_folders(std::array<std::string, 10>& recent_folders, const std::string& folder);

}  // namespace vantora
