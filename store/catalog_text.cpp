/*
 * Turns a catalogue entry into the strings of its list row: column_text picks the column and
 * either calls the helper that formats it or converts the field directly. The path helpers split
 * at the platform's preferred separator only, so on Linux a backslash stays part of the name.
 */
#include "store/catalog_text.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace vantora {

std::string_view file_name_text(std::string_view path)
{
    const std::size_t separator = path.rfind(static_cast<char>(std::filesystem::path::preferred_separator));
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string folder_text(std::string_view path)
{
    const std::size_t separator = path.rfind(static_cast<char>(std::filesystem::path::preferred_separator));
    // For "/a.rep" the separator is at position 0, so the folder is empty, as it is for a bare
    // name.
    return std::string(separator == std::string_view::npos ? std::string_view() : path.substr(0, separator));
}

std::string players_text(const CatalogEntry& entry, bool show_races)
{
    std::string text;
    for (const CatalogPlayer& player : entry.players) {
        if (!text.empty())
            text += ", ";
        text += player.name_text();
        if (show_races) {
            text += " (";
            text += player.race_letter;
            text += ")";
        }
    }
    return text;
}

std::string date_text(std::uint32_t creation_time)
{
    const auto signed_time = static_cast<std::int32_t>(creation_time);
    if (signed_time < 0)
        return "";
    const std::time_t time = signed_time;
    std::tm local{};
    // The result goes into the local struct, not into a static buffer shared between callers.
    if (!localtime_r(&time, &local))
        return "";
    char text[32];
    // tm_mon counts from 0 and tm_year from 1900: 4 March 2009 is held as 4, 2 and 109 and gives
    // "04.03.2009".
    std::snprintf(text, sizeof text, "%02d.%02d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return text;
}

std::string column_text(const CatalogEntry& entry, CatalogColumn column, bool show_races)
{
    switch (column) {
    case CatalogColumn::file:
        return std::string(file_name_text(entry.path));
    case CatalogColumn::players:
        return std::to_string(entry.players.size());
    case CatalogColumn::names_and_races:
        return players_text(entry, show_races);
    case CatalogColumn::map:
        return entry.map_name;
    case CatalogColumn::date:
        return date_text(entry.creation_time);
    }
    return "";
}

}  // namespace vantora
