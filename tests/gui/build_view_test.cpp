// The Build page: the player combo with the Actions page's texts, the build list with its filters
// and row colours, the hotkey table and the chat, refilled when another player is picked.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "replay/names.h"
#include "replay/replay.h"
#include "tests/analysis/command_builder.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/replay_fixtures.h"
#include "ui/display_text.h"
#include "views/actions_model.h"
#include "views/build_view.h"

namespace vantora {
namespace {

using Texts = std::vector<std::vector<std::string>>;

// The parameters of a chat command are 81 bytes: the sender, then the text, with zeros filling the
// rest. The text must fit into the 80 bytes after the sender.
std::vector<std::uint8_t> chat_line(std::uint8_t sender, std::string_view text) {
    std::vector<std::uint8_t> params(81, 0);
    params[0] = sender;
    std::copy(text.begin(), text.end(), params.begin() + 1);
    return params;
}

// A 1.21 game: Ann trains at one building, the sixth Train into a full queue, and researches after
// ten minutes; Bo hatches and uses a group; both write.
std::string fixture_bytes() {
    test::CommandBuilder commands;
    commands.newer_commands();
    commands.at(24).command(0x5C, chat_line(1, "gl hf"));
    commands.at(3000).player(0).select({5});
    // The six commands come at 3100, 3120 and so on up to 3200, close enough together that the
    // queue is still full at the last one. That gives the fixture its ineffective item.
    for (std::uint32_t i = 0; i < 6; ++i) commands.at(3100 + 20 * i).train(7);
    // Lies beyond the page's default limit of 10 minutes, so this row appears only once the limit
    // is lifted.
    commands.at(15000).research(0);
    commands.at(3200).player(1).select({40}).at(3210).hotkey_assign(0).at(3220).hatch(41);
    commands.at(3300).select({41}).at(3310).hotkey_select(0).at(3320).move(900, 900);
    commands.at(4000).command(0x5C, chat_line(0, "gg"));
    return test::ReplayBuilder()
        .format(test::FileFormat::v1_21)
        .player(0, "Ann", test::race_terran)
        .player(1, "Bo", test::race_zerg)
        .commands(commands.bytes())
        .str();
}

std::vector<std::filesystem::path> modern_files() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception. The list is then empty and the test that wants a real replay is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VANTORA_REPLAYS_DIR) / "modern", error)) {
        if (entry.path().extension() == ".rep") files.push_back(entry.path());
    }
    // A directory is read in no particular order. Sorting makes the first suitable replay the same
    // one on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// The first newer replay of the corpus with chat and two players who produced something.
std::optional<std::string> modern_bytes() {
    for (const auto& file : modern_files()) {
        const std::string bytes = test::read_file(file);
        Replay replay;
        try {
            replay = test::analysed_replay(bytes);
        } catch (const Replay::E&) {
            // A file that does not load is passed over, since this search only wants a usable
            // replay.
            continue;
        }
        const std::vector<int> players = replay.players();
        // The size is checked before players[0] and players[1] are read. Both of these players
        // must have produced something, because the test shows them in turn and expects rows for
        // the first two choices.
        if (!replay.chat.empty() && players.size() >= 2 && !build_order(replay, players[0]).empty() &&
            !build_order(replay, players[1]).empty()) {
            return bytes;
        }
    }
    return std::nullopt;
}

using test::list_colours;
using test::list_texts;

// What the build list should show of a player with a filter, from the replay while it is loaded.
Texts build_rows(const Replay& replay, int slot, const BuildFilter& filter) {
    Texts rows;
    // Rows keep the order of build_order(). The four texts match the list's columns: time, kind,
    // what, and the reason, looked up by the item's number.
    for (const BuildItem& item : build_order(replay, slot)) {
        if (is_shown(item, filter)) rows.push_back({item.time, std::string(build_kind_name(item.kind)), item.what,
                                                    std::string(reason_texts[item.reason])});
    }
    return rows;
}

using test::pick;

struct ReplayCase {
    const char* name;
    bool real;  // the first suitable newer replay of the corpus; otherwise the fixture
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// ReplayCase. Failures then show the case by its name.
void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.name; }

class BuildViewTest : public test::FrameTest, public testing::WithParamInterface<ReplayCase> {
protected:
    BuildViewTest() : FrameTest(wxSize(1000, 700)) {}
};

TEST_P(BuildViewTest, ShowsEachPlayersBuildOrderHotkeysAndTheChat) {
    std::string bytes;
    if (GetParam().real) {
        const std::optional<std::string> found = modern_bytes();
        if (!found) GTEST_SKIP() << "no newer replay with chat and two producing players in " << VANTORA_REPLAYS_DIR;
        bytes = *found;
    } else {
        bytes = fixture_bytes();
    }
    Replay replay = test::analysed_replay(bytes);
    // Taken while the replay is still loaded, because it is compared with the combo after the
    // reset below.
    const std::vector<PlayerChoice> choices = player_choices(replay);
    ASSERT_GE(choices.size(), 2u);

    auto page = std::make_unique<BuildView>();
    ASSERT_TRUE(page->create(frame_));
    frame_->SendSizeEvent();
    test::pump_events();
    page->update(replay);
    const TableRows chat = chat_table(replay);
    // A replay without chat gives a table with that notice in it, and comparing it would say
    // nothing about real chat lines.
    ASSERT_NE(chat.front().back(), no_chat_text);
    // The page works from its own copy: the replay may go.
    replay.reset();
    // The same bytes analysed a second time give the expected values, independent of the object
    // the page was given.
    const Replay expected = test::analysed_replay(bytes);

    ASSERT_EQ(page->player_combo->GetCount(), choices.size());
    for (unsigned i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(text_bytes(page->player_combo->GetString(i)), choices[i].text);
        // Each combo item carries the player's slot, which need not equal its position in the
        // combo.
        EXPECT_EQ(dynamic_cast<const SlotData*>(page->player_combo->GetClientObject(i))->slot, choices[i].slot);
    }
    EXPECT_TRUE(page->hide_ineffective->IsChecked());
    EXPECT_EQ(text_bytes(page->up_to_combo->GetStringSelection()), "10 minutes");
    EXPECT_EQ(page->up_to_combo->GetCount(), 4u);

    Texts first_rows;
    Texts first_hotkeys;
    // The first player is shown, then the second, then the first again, so going back is checked
    // as well. In the first round the item is already selected and nothing is picked.
    for (const int item : {0, 1, 0}) {
        SCOPED_TRACE(testing::Message() << "player " << choices[static_cast<std::size_t>(item)].text);
        if (item != page->player_combo->GetSelection()) pick(page->player_combo, item);
        const int slot = choices[static_cast<std::size_t>(item)].slot;
        const Texts rows = list_texts(page->build_list.get());
        EXPECT_EQ(rows, build_rows(expected, slot, BuildFilter{}));
        EXPECT_FALSE(rows.empty());
        // Ineffective items are hidden at this point, so no row may be red.
        for (const std::uint32_t colour : list_colours(page->build_list.get())) EXPECT_EQ(colour, test::theme_colour);
        const Texts hotkeys = list_texts(page->hotkey_list.get());
        EXPECT_EQ(hotkeys, hotkey_table(hotkey_usage(expected, slot)));
        EXPECT_EQ(list_texts(page->chat_list.get()), chat);
        if (item == 0) {
            first_rows = rows;
            first_hotkeys = hotkeys;
        } else {
            // A page that never refilled its list on a pick would fail here.
            EXPECT_NE(rows, first_rows);
        }
    }

    // The whole game with the ineffective items: those in red, as on the Actions page.
    test::click_box(page->hide_ineffective, !page->hide_ineffective->GetValue());
    // Item 3 lifts the time limit, which the filter reports as an empty up_to_seconds.
    pick(page->up_to_combo, 3);
    const BuildFilter everything{false, std::nullopt};
    EXPECT_EQ(page->filter().up_to_seconds, std::nullopt);
    const Texts all = list_texts(page->build_list.get());
    EXPECT_EQ(all, build_rows(expected, choices[0].slot, everything));
    // In the fixture the rows that come in are the sixth Train and the late research.
    EXPECT_GT(all.size(), first_rows.size());
    std::vector<std::uint32_t> colours;
    for (const BuildItem& item : build_order(expected, choices[0].slot)) {
        // Nothing is filtered out now, so items and rows match one to one and the colours can be
        // compared by position.
        colours.push_back(item.reason != 0 ? invalidated_colour : test::theme_colour);
    }
    EXPECT_EQ(list_colours(page->build_list.get()), colours);
    // Without at least one red row the comparison above could pass and prove nothing about the
    // colour.
    EXPECT_NE(std::find(colours.begin(), colours.end(), invalidated_colour), colours.end());
    // The filters stay when another player is picked.
    pick(page->player_combo, 1);
    EXPECT_EQ(list_texts(page->build_list.get()), build_rows(expected, choices[1].slot, everything));
    test::pump_events();
}

// The case name becomes the end of the test's name, so it may hold only letters, digits and
// underscores. The fixture case runs even where the corpus has no suitable replay.
INSTANTIATE_TEST_SUITE_P(Replays, BuildViewTest,
                         testing::Values(ReplayCase{"modern", true}, ReplayCase{"fixture", false}),
                         [](const testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

// A test without a parameter needs a fixture class of its own, as BuildViewTest takes its
// parameter from a ReplayCase.
class BuildViewPageTest : public test::FrameTest {
protected:
    BuildViewPageTest() : FrameTest(wxSize(1000, 700)) {}
};

TEST_F(BuildViewPageTest, AReplayWithoutPlayersEmptiesTheListsAndTheChatSaysSo) {
    BuildView page;
    ASSERT_TRUE(page.create(frame_));
    const std::vector<std::pair<wxListCtrl*, std::vector<std::string>>> columns = {
        {page.build_list.get(), {"Time", "Kind", "What", "Invalidation Reason"}},
        {page.hotkey_list.get(), {"Group", "Assign", "Add", "Select", "First use"}},
        {page.chat_list.get(), {"Time", "Player", "Text"}},
    };
    for (const auto& [list, titles] : columns) {
        std::vector<std::string> found;
        for (int i = 0; i < list->GetColumnCount(); ++i) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(i, column);
            found.push_back(text_bytes(column.GetText()));
        }
        EXPECT_EQ(found, titles);
    }

    // Fills the lists first, so that the empty replay below has rows to clear away.
    page.update(test::analysed_replay(fixture_bytes()));
    ASSERT_GT(page.build_list->GetItemCount(), 0);
    const Replay nothing;
    page.update(nothing);
    EXPECT_EQ(page.player_combo->GetCount(), 0u);
    EXPECT_EQ(page.build_list->GetItemCount(), 0);
    EXPECT_EQ(page.hotkey_list->GetItemCount(), 0);
    // The chat list is not left empty: it gets one row with the notice in the Text column and
    // nothing in the other two.
    EXPECT_EQ(list_texts(page.chat_list.get()), (Texts{{"", "", "No chat in this replay"}}));
    test::pump_events();
}

}  // namespace
}  // namespace vantora
