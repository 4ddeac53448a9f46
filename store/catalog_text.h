#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/replay_catalog.h"

namespace vantora {

// The texts of the Browser's list columns for one catalogue entry, kept apart from the page so
// that they can be had without a window.

enum class CatalogColumn { file, players, names_and_races, map, date };

// The path after its last separator; the whole path when it has none. A view of `path`, without a
// copy: the sort asks for it at every comparison.
std::string_view file_name_text(std::string_view path);

// The path before its last separator; "" when it has none.
std::string folder_text(std::string_view path);

// The players in order, separated by ", "; each name followed by " (<race letter>)" when
// `show_races` is on.
std::string players_text(const CatalogEntry& entry, bool show_races);

// The creation time as a local date, "%02d.%02d.%d" (day, month, full year). Times with the top
// bit set, which a 32-bit time of the system counts before 1970, cannot be converted and give "".
std::string date_text(std::uint32_t creation_time);

// The text of one column of an entry's row.
std::string column_text(const CatalogEntry& entry, CatalogColumn column, bool show_races);

}  // namespace vantora
