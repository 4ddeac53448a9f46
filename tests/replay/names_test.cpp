/*
 * Pins the contents of the code-to-text tables against values written out here. One test walks a
 * list of tables and checks, for each, how many entries are named, two chosen entries and index
 * 255; the other looks up single codes, among them gaps and texts that occur in more than one
 * table. Both rest on the convention that a code without a name holds the text "Unknown".
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "replay/names.h"

namespace vantora {
namespace {

std::size_t named_entries(const NameTable& table)
{
    return static_cast<std::size_t>(
        std::count_if(table.begin(), table.end(), [](std::string_view name) { return name != "Unknown"; }));
}

TEST(NameTables, HoldTheirListedEntriesAndUnknownElsewhere)
{
    const struct {
        const char* table_name;
        const NameTable& table;
        std::size_t named;
        std::uint8_t first;
        std::string_view first_name;
        std::uint8_t last;
        std::string_view last_name;
    } tables[] = {
        {"command_names", command_names, 43, 0x09, "Select", 0x5A, "Merge Dark Arhon"},
        {"unittype_names", unittype_names, 97, 0, "Marine", 197, "Scarab or Interceptor"},
        {"order_names", order_names, 37, 0, "Move Click", 192, "Irradiate"},
        {"upgrade_names", upgrade_names, 50, 0, "Terran Infantry Armor", 54, "Charon Boosters (Goliath Range)"},
        {"tech_names", tech_names, 24, 0, "Stimpack", 32, "Lurker Aspect"},
        {"build_kind_names", build_kind_names, 6, 25, "Morph", 71, "Land"},
        {"hotkey_names", hotkey_names, 3, 0, "Assign", 2, "Add"},
        {"reason_texts", reason_texts, 8, 0, "Valid", 7, "Too fast repetition"},
    };
    for (const auto& entry : tables) {
        SCOPED_TRACE(entry.table_name);
        // The count catches an entry dropped or added between the two looked up below: the build
        // kinds run from 25 to 71, which is 47 codes, yet just 6 are named.
        EXPECT_EQ(named_entries(entry.table), entry.named);
        EXPECT_EQ(entry.table[entry.first], entry.first_name);
        EXPECT_EQ(entry.table[entry.last], entry.last_name);
        // 255 is the highest value a one-byte code can take, so a table has to reach that far.
        EXPECT_EQ(entry.table[255], "Unknown");
    }
}

TEST(NameTables, SpotChecks)
{
    EXPECT_EQ(unittype_names[4], "Unknown");
    EXPECT_EQ(unittype_names[6], "Unknown");
    EXPECT_EQ(unittype_names[10], "Unknown");
    EXPECT_EQ(unittype_names[13], "Unknown");
    EXPECT_EQ(command_names[0x5A], "Merge Dark Arhon");
    EXPECT_EQ(command_names[0x5B], "Unknown");
    EXPECT_EQ(command_names[0x27], "Train Interceptor or Scarab");
    EXPECT_EQ(order_names[40], "Set Rally");
    EXPECT_EQ(order_names[112], "Unload (at)");
    EXPECT_EQ(upgrade_names[18], "Unknown");
    EXPECT_EQ(upgrade_names[16], "U238 Shells (Marine Range)");
    EXPECT_EQ(unittype_names[117], "Covertops");
    EXPECT_EQ(unittype_names[138], "Queens Nest");
    // The same text stands in several tables, each with its own entry.
    EXPECT_EQ(tech_names[5], "Siege Tank");
    EXPECT_EQ(unittype_names[5], "Siege Tank");
    EXPECT_EQ(tech_names[1], "Lockdown");
    EXPECT_EQ(order_names[115], "Lockdown");
    EXPECT_EQ(hotkey_names[1], "Select");
    EXPECT_EQ(command_names[0x09], "Select");
    // Together with the count of 8 named reasons above, this leaves codes 0 to 7 as the named
    // ones, without a gap.
    for (int code = 8; code < 256; ++code)
        EXPECT_EQ(reason_texts[static_cast<std::size_t>(code)], "Unknown") << code;
    EXPECT_EQ(reason_texts[2], "Select without subsequent order");
    EXPECT_EQ(reason_texts[6], "Selected group remains unchanged");
}

}  // namespace
}  // namespace vantora
