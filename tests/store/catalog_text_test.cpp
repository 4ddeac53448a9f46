/*
 * Checks the texts made from a catalogue entry: file name, folder, player list, date, and
 * `column_text`, which gives one of them or the player count for a column. The string tests need
 * nothing but their literals. Dates depend on the process's time zone, so each test that reads a
 * date holds a `TimeZone` object for as long as it asks. The row test then expects the same
 * strings the single functions gave.
 */
#include "store/catalog_text.h"

#include <ctime>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/file_fixtures.h"

namespace vantora {
namespace {

CatalogEntry entry_with_players()
{
    CatalogEntry entry;
    entry.path = "/replays/2005/Final Game.rep";
    entry.map_name = "Lost Temple";
    entry.creation_time = 1108761883;
    entry.players = {CatalogPlayer("Alpha", 'Z'), CatalogPlayer("Bravo", 'T'), CatalogPlayer("Charlie", 'R')};
    return entry;
}

// Sets the time zone for one test; the dates are local times.
class TimeZone {
public:
    // `env_` is built before the body runs, so `tzset` already reads the new TZ.
    explicit TimeZone(const char* zone) : env_(std::in_place, "TZ", zone) { ::tzset(); }
    ~TimeZone()
    {
        // The zone is read again only once TZ is back as it was.
        env_.reset();
        ::tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    // Optional so that the destructor can end it early; a plain member would put TZ back only
    // after the destructor's `tzset`.
    std::optional<test::ScopedEnv> env_;
};

TEST(CatalogText, FileNameIsThePathAfterItsLastSeparator)
{
    // Just the slash separates: the backslash path comes back whole, and a path ending in a slash
    // has an empty name.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {{"/replays/sub/a.rep", "a.rep"}, {"a.rep", "a.rep"}, {"/replays/", ""}, {"C:\\x\\a.rep", "C:\\x\\a.rep"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_name_text(c.path), c.expected);
    }
}

TEST(CatalogText, FolderIsThePathBeforeItsLastSeparator)
{
    // A file in the root folder and a bare file name both give an empty folder.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {{"/replays/sub/a.rep", "/replays/sub"}, {"a.rep", ""}, {"/a.rep", ""}, {"", ""}, {"/r/", "/r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folder_text(c.path), c.expected);
    }
}

TEST(CatalogText, PlayersTextWithAndWithoutRaces)
{
    const CatalogEntry entry = entry_with_players();
    EXPECT_EQ(players_text(entry, true), "Alpha (Z), Bravo (T), Charlie (R)");
    EXPECT_EQ(players_text(entry, false), "Alpha, Bravo, Charlie");
    EXPECT_EQ(players_text(CatalogEntry{}, true), "");
}

TEST(CatalogText, DateIsTheLocalDayMonthAndYear)
{
    {
        TimeZone utc("UTC0");
        EXPECT_EQ(date_text(0), "01.01.1970");
        EXPECT_EQ(date_text(1108761883), "18.02.2005");  // 21:24:43 UTC
        // The largest signed 32-bit time, 03:14:07 UTC on that day.
        EXPECT_EQ(date_text(0x7FFFFFFF), "19.01.2038");
    }
    {
        TimeZone east("XYZ-10");  // ten hours ahead of UTC
        // 21:24:43 plus ten hours is 07:24:43 on the next day.
        EXPECT_EQ(date_text(1108761883), "19.02.2005");
    }
    {
        // In TZ a plus sign means behind UTC, so time 0 is 19:00 on the day before.
        TimeZone west("XYZ+5");
        EXPECT_EQ(date_text(0), "31.12.1969");
    }
}

TEST(CatalogText, TimeWithTheTopBitSetHasNoDate)
{
    TimeZone utc("UTC0");
    // 0x80000000 is one past the last time that has a date.
    EXPECT_EQ(date_text(0x80000000), "");
    EXPECT_EQ(date_text(0xFFFFFFFF), "");
}

TEST(CatalogText, ColumnsOfARow)
{
    TimeZone utc("UTC0");
    const CatalogEntry entry = entry_with_players();
    EXPECT_EQ(column_text(entry, CatalogColumn::file, true), "Final Game.rep");
    // The players column is the count; the names have their own column, where the flag adds the
    // races.
    EXPECT_EQ(column_text(entry, CatalogColumn::players, true), "3");
    EXPECT_EQ(column_text(entry, CatalogColumn::names_and_races, true), "Alpha (Z), Bravo (T), Charlie (R)");
    EXPECT_EQ(column_text(entry, CatalogColumn::names_and_races, false), "Alpha, Bravo, Charlie");
    EXPECT_EQ(column_text(entry, CatalogColumn::map, true), "Lost Temple");
    EXPECT_EQ(column_text(entry, CatalogColumn::date, true), "18.02.2005");
}

}  // namespace
}  // namespace vantora
