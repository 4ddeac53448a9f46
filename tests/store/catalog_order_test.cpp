#include "store/catalog_order.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/store/catalog_test_support.h"

namespace vantora {
namespace {

CatalogEntry entry(std::string path, std::string map, std::uint32_t time, std::size_t players)
{
    return test::make_entry(std::move(path), std::move(map), time,
                            std::vector<CatalogPlayer>(players, CatalogPlayer("P", 'T')));
}

// The catalogue's own order (paths, letter case folded); every key has a tie with another entry,
// and the bytes above 127 and the letter case show the unsigned, case-sensitive comparison.
const std::vector<CatalogEntry>& catalogue()
{
    static const std::vector<CatalogEntry> entries = {
        entry("/r/a.rep", "Python", 100, 2),         // 0
        entry("/r/b.rep", "Lost Temple", 0x80000000, 4),  // 1: the date is before 1970 as a signed number
        entry("/r/B.rep", "python", 100, 2),         // 2: another folder in a real catalogue; same file key as 1 but for case
        entry("/s/a.rep", "Python", 50, 3),          // 3: the same file name as 0
        entry("/s/\xc3\xa9.rep", "Lost", 100, 2),    // 4: a byte above 127
        entry("/s/ab.rep", "Lost Temple", 7, 4),     // 5
    };
    return entries;
}

std::vector<int> sorted_order(std::uint32_t mode, bool ascending)
{
    std::vector<const CatalogEntry*> rows;
    for (const CatalogEntry& e : catalogue())
        rows.push_back(&e);
    sort_entries(rows, mode, ascending);
    std::vector<int> order;
    for (const CatalogEntry* row : rows)
        order.push_back(static_cast<int>(row - catalogue().data()));
    return order;
}

TEST(CatalogOrder, EveryModeBothDirectionsEqualKeysInCatalogueOrder)
{
    const struct {
        std::uint32_t mode;
        bool ascending;
        std::vector<int> expected;
    } cases[] = {
        // "B.rep" < "a.rep" = "a.rep" < "ab.rep" < "b.rep" < "\xc3\xa9.rep"
        {sort_by_file, true, {2, 0, 3, 5, 1, 4}},
        {sort_by_file, false, {4, 1, 5, 0, 3, 2}},
        {sort_by_players, true, {0, 2, 4, 3, 1, 5}},
        {sort_by_players, false, {1, 5, 3, 0, 2, 4}},
        // "Lost" < "Lost Temple" = "Lost Temple" < "Python" = "Python" < "python"
        {sort_by_map, true, {4, 1, 5, 0, 3, 2}},
        {sort_by_map, false, {2, 0, 3, 1, 5, 4}},
        {sort_by_date, true, {1, 5, 3, 0, 2, 4}},
        {sort_by_date, false, {0, 2, 4, 3, 5, 1}},
        // A stored mode without a meaning orders nothing.
        {4, true, {0, 1, 2, 3, 4, 5}},
        {99, false, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.ascending ? " ascending" : " descending"));
        EXPECT_EQ(sorted_order(c.mode, c.ascending), c.expected);
    }
}

TEST(CatalogOrder, CompareEntriesAnswersOnlyZeroOrOneAndDescendingIsItsReverse)
{
    const CatalogEntry& small = catalogue()[5];  // time 7
    const CatalogEntry& large = catalogue()[0];  // time 100
    const CatalogEntry& same = catalogue()[2];   // time 100
    EXPECT_EQ(compare_entries(large, small, sort_by_date, true), 1);
    EXPECT_EQ(compare_entries(small, large, sort_by_date, true), 0);
    EXPECT_EQ(compare_entries(large, same, sort_by_date, true), 0);
    EXPECT_EQ(compare_entries(large, small, sort_by_date, false), 0);
    EXPECT_EQ(compare_entries(small, large, sort_by_date, false), 1);
    EXPECT_EQ(compare_entries(large, same, sort_by_date, false), 1);
    EXPECT_EQ(compare_entries(large, small, 7, true), 0);
    EXPECT_EQ(compare_entries(large, small, 7, false), 1);
}

TEST(CatalogOrder, ColumnClicks)
{
    struct Click {
        int column;
        bool taken;
        std::uint32_t mode;
        bool ascending;
    };
    const struct {
        const char* name;
        std::uint32_t mode;
        bool ascending;
        std::vector<Click> clicks;
    } cases[] = {
        // Another column sorts: "Date" keeps the direction, "Date" again reverses it, "File" keeps
        // the direction now set.
        {"date, date, file from map ascending", sort_by_map, true,
         {{4, true, sort_by_date, true}, {4, true, sort_by_date, false}, {0, true, sort_by_file, false}}},
        {"date, date, file from players descending", sort_by_players, false,
         {{4, true, sort_by_date, false}, {4, true, sort_by_date, true}, {0, true, sort_by_file, true}}},
        {"players and map", sort_by_file, true, {{1, true, sort_by_players, true}, {3, true, sort_by_map, true}}},
        // "Names & Races" and columns that do not exist change nothing.
        {"names and others", sort_by_date, false,
         {{2, false, sort_by_date, false}, {5, false, sort_by_date, false}, {-1, false, sort_by_date, false}}},
        // A stored mode out of range is another column.
        {"from an unknown mode", 9, true, {{0, true, sort_by_file, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t mode = c.mode;
        bool ascending = c.ascending;
        for (const Click& click : c.clicks) {
            SCOPED_TRACE(testing::Message() << "column " << click.column);
            EXPECT_EQ(click_sort_column(click.column, mode, ascending), click.taken);
            EXPECT_EQ(mode, click.mode);
            EXPECT_EQ(ascending, click.ascending);
        }
    }
}

using Folders = std::array<std::string, 10>;

TEST(CatalogOrder, UpdateRecentFolders)
{
    const struct {
        const char* name;
        Folders before;
        std::string folder;
        Folders after;
    } cases[] = {
        {"a new folder goes in front, the last drops off",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "new",
         {"new", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
        {"a folder already third moves to the front",
         {"a", "b", "c", "d", "", "", "", "", "", ""}, "c",
         {"c", "a", "b", "d", "", "", "", "", "", ""}},
        {"the first stays first", {"a", "b", "", "", "", "", "", "", "", ""}, "a",
         {"a", "b", "", "", "", "", "", "", "", ""}},
        {"into empty places", {}, "x", {"x", "", "", "", "", "", "", "", "", ""}},
        {"an empty folder matches the first empty entry", {"a", "b", "", "c", "", "", "", "", "", ""}, "",
         {"", "a", "b", "c", "", "", "", "", "", ""}},
        {"the comparison is exact", {"/R", "/r/", "", "", "", "", "", "", "", ""}, "/r",
         {"/r", "/R", "/r/", "", "", "", "", "", "", ""}},
        {"the last one moves to the front", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "j",
         {"j", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folders folders = c.before;
        update_recent_folders(folders, c.folder);
        EXPECT_EQ(folders, c.after);
    }
}

}  // namespace
}  // namespace vantora
