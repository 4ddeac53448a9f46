// The Actions page: the player combo, the action list with its row colours, the two tables, the
// layout, and the page's own copy of the actions, which outlives what the replay releases.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/image.h>

#include "analysis/game_summary.h"
#include "replay/game_header.h"
#include "replay/replay.h"
#include "tests/analysis/command_builder.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/replay_fixtures.h"
#include "tests/support/classic_texts.h"
#include "tests/support/replay_builder.h"
#include "ui/child_size.h"
#include "ui/display_text.h"
#include "views/actions_model.h"
#include "views/actions_view.h"

namespace vantora {
namespace {

using Texts = std::vector<std::vector<std::string>>;

// The colour of a row that has none of its own and is drawn in the theme's list text colour.
using test::theme_colour;

// A game of three players: slot 0 repeats itself (invalidated actions among effective ones),
// slot 1 acts once in a while (every action effective), slot 2 does nothing.
std::string fixture_bytes() {
    // Slot 0 gets 4 commands before the loop and 3 in each of its 20 rounds, 64 in all, and slot 1
    // gets 2 and then one a round, 22 in all. The tests lean on the difference: slot 0 needs
    // enough rows to scroll and at least one invalidated action, slot 1 must have none.
    test::CommandBuilder commands;
    commands.at(30).player(0).select({11}).at(40).move(100, 100).at(42).move(100, 100).at(44).move(100, 100);
    commands.at(50).player(1).select({21}).at(60).move(-500, 600);
    // Frames run from 3000 to 8700, so x runs from 300 to 870 and both x and -x fit in 16 bits.
    // Slot 0 gives the same move on two frames running, while slot 1's moves are 300 frames apart
    // and each has a new target.
    for (std::uint32_t frame = 3000; frame < 9000; frame += 300) {
        const auto x = static_cast<std::int16_t>(frame / 10);
        commands.at(frame).player(0).move(x, 5).at(frame + 1).move(x, 5).at(frame + 2).hotkey_assign(3);
        commands.at(frame + 150).player(1).move(x, static_cast<std::int16_t>(-x), frame % 600 == 0);
    }
    // The first name is written as two literals because A is a hexadecimal digit: joined, the
    // escape would read on into the name. Its control bytes make the page's combo text depend on
    // strip_codes.
    return test::ReplayBuilder()
        .player(0, "\x03" "Ann\x05", test::race_protoss)
        .player(1, "Bo", test::race_zerg)
        .player(2, "Cy", test::race_terran)
        .commands(commands.bytes())
        .str();
}

// An exception from load() passes straight through, so the two later steps run only for a replay
// that loaded. Callers use this to test both a good load and a damaged one.
void load_bytes(Replay& replay, const std::string& bytes) {
    std::istringstream stream(bytes);
    replay.load(stream);
    replay.analyse_actions();
    replay.compute_local_rates(60);
}

// Only a file that cannot be opened gives nullopt; an empty file gives an empty string, which is
// then left to the replay's own load to judge. Binary mode and the stream buffer iterators keep
// each byte, whitespace included.
std::optional<std::string> file_bytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// With the error_code form of the constructor a missing folder gives an empty range instead of an
// exception, so the caller finds no file and the test is skipped rather than failed.
std::vector<std::filesystem::path> legacy_files() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VANTORA_REPLAYS_DIR) / "legacy", error)) {
        if (entry.path().extension() == ".rep") files.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting makes the first suitable replay the
    // same one on each run over the same folder.
    std::sort(files.begin(), files.end());
    return files;
}

// The first classic replay with at least two players who both acted.
std::optional<std::string> legacy_bytes() {
    // A new Replay is made for each file, so nothing of a failed load reaches the next one. Files
    // that cannot be opened and those that throw Replay::E are passed over; another kind of
    // exception would end the test.
    for (const auto& file : legacy_files()) {
        const std::optional<std::string> bytes = file_bytes(file);
        if (!bytes) continue;
        Replay replay;
        try {
            load_bytes(replay, *bytes);
        } catch (const Replay::E&) {
            continue;
        }
        const std::vector<int> players = replay.players();
        // The size is tested first because the two indexes need it. Only the first two players
        // count: a replay whose second player is idle is passed over even when a third one acted.
        if (players.size() >= 2 && !replay.player_actions(players[0]).empty() &&
            !replay.player_actions(players[1]).empty()) {
            return bytes;
        }
    }
    return std::nullopt;
}

// What the page should show for each player, worked out from the replay while it is loaded.
struct Expected {
    // The vectors run in parallel: index i is combo item i in each of them. That is not the slot
    // number, which is the value held in slots[i].
    std::vector<int> slots;
    std::vector<std::string> combo;
    std::vector<Texts> rows;  // per player in combo order
    // One colour for each row of the action list, in the same order as the rows.
    std::vector<std::vector<std::uint32_t>> colours;
    std::vector<Texts> reasons;
    std::vector<Texts> commands;
};

// Everything is copied out as text and numbers, with no pointer into the replay, so the result
// stays valid after the same object has loaded something else. The cells come from the model's
// functions, so a comparison checks that the lists show the right player's data, not that those
// functions word it well.
Expected expected_of(const Replay& replay) {
    Expected expected;
    const GameSummary summary = replay.summarize();
    for (const int slot : replay.players()) {
        const PlayerSlot player = replay.header.slot(slot);
        char text[512];
        // The summary is indexed by slot number, not by place in the combo. A text beyond 511
        // bytes would be cut off by snprintf, not written past the buffer.
        std::snprintf(text, sizeof text, "%s (%s, APM = %u, EAPM = %u)", strip_codes(player.name).c_str(),
                      race_name(player.race).c_str(), summary.players[static_cast<std::size_t>(slot)].apm,
                      summary.players[static_cast<std::size_t>(slot)].eapm);
        expected.slots.push_back(slot);
        expected.combo.emplace_back(text);
        Texts rows;
        std::vector<std::uint32_t> colours;
        for (const Action* action : replay.player_actions(slot)) {
            std::vector<std::string> row;
            for (int column = 0; column < action_column_count; ++column) {
                row.push_back(action_cell(*action, column, replay.game_version()));
            }
            rows.push_back(row);
            // Red is in the low byte here, so 0x0000FF is pure red. A reason of 0 means the action
            // is effective and its row has no colour of its own.
            colours.push_back(action->reason != 0 ? 0x0000FFu : theme_colour);
        }
        expected.rows.push_back(rows);
        expected.colours.push_back(colours);
        expected.reasons.push_back(reason_table(replay.actions, slot));
        expected.commands.push_back(command_table(replay.actions, slot, replay.game_version()));
    }
    return expected;
}

using test::list_colours;
using test::list_texts;

std::vector<std::string> combo_texts(const wxChoice* combo) {
    std::vector<std::string> texts;
    for (unsigned i = 0; i < combo->GetCount(); ++i) texts.push_back(text_bytes(combo->GetString(i)));
    return texts;
}

// An item without slot data gives -1, so it shows up as a difference in the comparison instead of
// a null pointer being followed.
std::vector<int> combo_slots(const wxChoice* combo) {
    std::vector<int> slots;
    for (unsigned i = 0; i < combo->GetCount(); ++i) {
        const auto* data = dynamic_cast<const SlotData*>(combo->GetClientObject(i));
        slots.push_back(data == nullptr ? -1 : data->slot);
    }
    return slots;
}

// The event of a user's pick in the combo.
void pick(ActionsView& page, int item, int id = 1033) {
    // SetSelection() sends no event, so the choice event is built by hand and sent through the
    // combo. The selection has to be set first, as it would be by the time a real event arrives.
    // Passing another id imitates a different control, though the combo's selection still changes.
    page.player_combo->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(page.player_combo);
    event.SetInt(item);
    page.player_combo->ProcessWindowEvent(event);
}

// Pages are children of frame_ and are owned by the test through the pointer that make_page()
// returns. expect_player() then compares all three lists with an Expected taken from the replay.
class ActionsViewTest : public test::FrameTest {
protected:
    ActionsViewTest() : FrameTest(wxSize(1000, 700)) {}

    // The font must be set before create(), and the size event must be handled before a test
    // measures anything. A failed create() is reported with ADD_FAILURE because the ASSERT macros
    // cannot be used in a function that returns a value.
    std::unique_ptr<ActionsView> make_page() {
        // The main window's font, which the page's columns are measured in.
        frame_->SetFont(wxFontInfo(8));
        auto page = std::make_unique<ActionsView>();
        if (!page->create(frame_)) {
            ADD_FAILURE() << "template 110 cannot be loaded";
            return page;
        }
        frame_->SendSizeEvent();
        test::pump_events();
        return page;
    }

    // The three lists show the player of combo item `item`.
    static void expect_player(const ActionsView& page, const Expected& expected, std::size_t item) {
        // The item is a place in the combo, not a slot number; the trace adds that player's combo
        // text to each failure below.
        SCOPED_TRACE(testing::Message() << "player " << expected.combo[item]);
        EXPECT_EQ(page.player_combo->GetSelection(), static_cast<int>(item));
        // Comparing inside EXPECT_TRUE keeps a failure from printing both tables, which can be
        // long for a real replay.
        EXPECT_TRUE(list_texts(page.action_list.get()) == expected.rows[item]);
        EXPECT_EQ(list_colours(page.action_list.get()), expected.colours[item]);
        EXPECT_EQ(list_texts(page.reason_list), expected.reasons[item]);
        EXPECT_EQ(list_texts(page.command_list), expected.commands[item]);
    }
};

TEST_F(ActionsViewTest, AFreshPageHasItsColumnsAndNothingElse) {
    auto page = make_page();
    ASSERT_NE(page->player_combo, nullptr);
    ASSERT_NE(page->reason_list, nullptr);
    ASSERT_NE(page->command_list, nullptr);
    ASSERT_NE(page->action_list_host, nullptr);
    ModelListCtrl* list = page->action_list.get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetId(), 4096);
    EXPECT_EQ(list->GetParent(), page->action_list_host);
    EXPECT_EQ(page->action_list_host->list(), list);
    // A virtual list stores no row texts but asks for them when it needs them, so what it shows
    // depends on data that outlives the fill. That is why the page's own copy of the actions
    // matters.
    EXPECT_TRUE(list->HasFlag(wxLC_VIRTUAL));
    EXPECT_TRUE(list->HasFlag(wxLC_REPORT));

    // Their widths follow the font in use (list_columns_test.cpp).
    struct Columns {
        wxListCtrl* list;
        std::vector<std::string> titles;
    };
    const Columns cases[] = {
        {list, {"Time", "Action", "Invalidation Reason", "Inv.Step", "Battlefield?", "Group Index", "Building?"}},
        {page->reason_list, {"Reason", "Invalidated", "Reason %"}},
        {page->command_list, {"Action", "Total", "%", "Valid", "%"}},
    };
    for (const Columns& c : cases) {
        SCOPED_TRACE(c.list->GetId());
        std::vector<std::string> titles;
        for (int i = 0; i < c.list->GetColumnCount(); ++i) {
            wxListItem column;
            // GetColumn() fills in only the fields named in the mask; without it the title and the
            // alignment would not be read.
            column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
            ASSERT_TRUE(c.list->GetColumn(i, column));
            EXPECT_EQ(column.GetAlign(), wxLIST_FORMAT_LEFT);
            titles.push_back(text_bytes(column.GetText()));
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(c.list->GetItemCount(), 0);
    }
    EXPECT_EQ(page->player_combo->GetCount(), 0u);
}

struct ReplayCase {
    // This also becomes the suffix of the test's name, so it has to be unique and made of
    // characters that gtest accepts there.
    const char* name;
    bool real;  // the first suitable classic replay of the corpus; otherwise the fixture
};

// Without this overload gtest would print the parameter as raw bytes.
void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.name; }

class ActionsViewReplayTest : public ActionsViewTest, public testing::WithParamInterface<ReplayCase> {};

// The copy is put to the test: after the update, the same replay object fails a load of a damaged
// file (which releases the command bytes and fills a new area partly) and then loads another game.
// Every row the page shows afterwards must still be the first game's.
TEST_P(ActionsViewReplayTest, ThePlayersAndTheirListsComeFromThePagesOwnCopy) {
    std::string bytes;
    if (GetParam().real) {
        const std::optional<std::string> found = legacy_bytes();
        if (!found) GTEST_SKIP() << "no classic replay with two acting players in " << VANTORA_REPLAYS_DIR;
        bytes = *found;
    } else {
        bytes = fixture_bytes();
    }
    Replay replay;
    ASSERT_NO_THROW(load_bytes(replay, bytes));
    // The expectation must be taken now, while the replay still holds the first game; the same
    // object is damaged and reloaded further down.
    const Expected expected = expected_of(replay);
    ASSERT_GE(expected.slots.size(), 2u);

    auto page = make_page();
    page->update(replay);
    EXPECT_EQ(combo_texts(page->player_combo), expected.combo);
    EXPECT_EQ(combo_slots(page->player_combo), expected.slots);
    expect_player(*page, expected, 0);

    // Cut in the middle of the first command chunk: the load has made its new command area by then.
    const std::size_t cut = 2 * Replay::prefix_size + replay.packed_header_length() + replay.first_chunk_length() / 2;
    // The lengths above are read from the replay before the damaged load overwrites them. This
    // check makes sure that the text is really shortened, since substr() with a larger count would
    // return the whole file and the load would succeed.
    ASSERT_LT(cut, bytes.size());
    const std::string damaged = bytes.substr(0, cut);
    EXPECT_THROW(load_bytes(replay, damaged), Replay::E);
    EXPECT_FALSE(replay.loaded);
    // The other game has one player and two commands, so a list that still read from the replay
    // would differ in both its texts and its number of rows.
    ASSERT_NO_THROW(load_bytes(replay, test::ReplayBuilder()
                                           .player(0, "Other")
                                           .commands(test::CommandBuilder().at(5).stop().at(9).cancel().bytes())
                                           .str()));

    // Item 0 is already shown, so item 1 comes first to force a refill and item 0 then has to be
    // filled again. The last item is the idle third player in the fixture; with two players it is
    // item 1 once more.
    for (const std::size_t item : {std::size_t{1}, std::size_t{0}, expected.slots.size() - 1}) {
        pick(*page, static_cast<int>(item));
        expect_player(*page, expected, item);
    }
    EXPECT_EQ(combo_texts(page->player_combo), expected.combo);
    test::pump_events();
}

// The fixture case needs no file on disk, so the page's copy is still tested where the classic
// case is skipped.
INSTANTIATE_TEST_SUITE_P(Replays, ActionsViewReplayTest,
                         testing::Values(ReplayCase{"legacy", true}, ReplayCase{"fixture", false}),
                         [](const testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

// Each test starts with the fixture loaded and combo item 0, the player with invalidated actions,
// shown in the lists. In this fixture the combo items and the slot numbers are the same.
class ActionsViewFixtureTest : public ActionsViewTest {
protected:
    void SetUp() override {
        ActionsViewTest::SetUp();
        load_bytes(replay_, fixture_bytes());
        page_ = make_page();
        page_->update(replay_);
    }
    void TearDown() override {
        // The page goes before the base class tears down, while the frame it was created in is
        // still there.
        page_.reset();
        ActionsViewTest::TearDown();
    }

    Replay replay_;
    std::unique_ptr<ActionsView> page_;
};

TEST_F(ActionsViewFixtureTest, APlayerWhoseActionsAreAllEffectiveShowsRowsInTheThemesColourAndNoReasons) {
    // These two checks guard the fixture itself: should the analysis come to judge its commands
    // differently, the test stops here instead of passing or failing for the wrong reason.
    ASSERT_TRUE(std::any_of(replay_.actions.begin(), replay_.actions.end(),
                            [](const Action& a) { return a.slot == 0 && a.reason != 0; }));
    ASSERT_TRUE(std::none_of(replay_.actions.begin(), replay_.actions.end(),
                             [](const Action& a) { return a.slot == 1 && a.reason != 0; }));
    // The reason list has rows for player 0, so finding it empty after the pick shows that the old
    // rows were removed.
    EXPECT_GT(page_->reason_list->GetItemCount(), 0);

    pick(*page_, 1);
    const Texts rows = list_texts(page_->action_list.get());
    ASSERT_EQ(rows.size(), replay_.player_actions(1).size());
    // Column 2 is the invalidation reason.
    for (const auto& row : rows) EXPECT_EQ(row[2], "Valid");
    for (const std::uint32_t colour : list_colours(page_->action_list.get())) EXPECT_EQ(colour, theme_colour);
    EXPECT_EQ(page_->reason_list->GetItemCount(), 0);
    EXPECT_GT(page_->command_list->GetItemCount(), 0);
}

TEST_F(ActionsViewFixtureTest, APlayerWithoutActionsEmptiesTheThreeLists) {
    // The lists must hold something first, or their being empty after the pick would prove
    // nothing.
    ASSERT_GT(page_->action_list->GetItemCount(), 0);
    pick(*page_, 2);
    EXPECT_EQ(page_->action_list->GetItemCount(), 0);
    EXPECT_EQ(page_->reason_list->GetItemCount(), 0);
    EXPECT_EQ(page_->command_list->GetItemCount(), 0);
}

TEST_F(ActionsViewFixtureTest, OnlyAPickInThePlayerComboChangesTheLists) {
    const Texts first = list_texts(page_->action_list.get());
    const Texts first_commands = list_texts(page_->command_list);
    // Another control's change, another kind of notification, and a change that leaves no
    // selection: none of them refills anything.
    pick(*page_, 1, 1040);
    // The pick before this one has already moved the selection to item 1, so a page that refilled
    // on this call would show the other player. The id is the combo's own and only the
    // notification code is wrong.
    page_->on_command(page_->hwnd, 1033, page_->player_combo, BN_CLICKED);
    pick(*page_, wxNOT_FOUND);
    EXPECT_TRUE(list_texts(page_->action_list.get()) == first);
    EXPECT_EQ(list_texts(page_->command_list), first_commands);

    // The same item with the right id does refill the lists, so the checks above did not pass
    // merely because picks have no effect.
    pick(*page_, 1);
    EXPECT_EQ(page_->action_list->GetItemCount(), static_cast<int>(replay_.player_actions(1).size()));
}

TEST_F(ActionsViewFixtureTest, AReplayWithoutPlayersEmptiesTheComboAndTheLists) {
    ASSERT_GT(page_->player_combo->GetCount(), 0u);
    const Replay nothing;
    page_->update(nothing);
    EXPECT_EQ(page_->player_combo->GetCount(), 0u);
    EXPECT_EQ(page_->action_list->GetItemCount(), 0);
    EXPECT_EQ(page_->reason_list->GetItemCount(), 0);
    EXPECT_EQ(page_->command_list->GetItemCount(), 0);
    // The page's copy is emptied too, not just the controls, so no action of the former game is
    // kept.
    EXPECT_TRUE(page_->actions.actions().empty());
    test::pump_events();
}

TEST_F(ActionsViewFixtureTest, AnotherPlayerStartsAtTheTopWithNothingSelected) {
    ModelListCtrl* list = page_->action_list.get();
    ASSERT_GT(list->GetItemCount(), 10);
    // The second argument gives the new states and the third says which states to change; both
    // flags are needed in both.
    list->SetItemState(5, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(list->GetItemCount() - 1);
    test::pump_events();
    // Without this, a list tall enough to show all its rows would pass the final check without
    // ever having been scrolled.
    ASSERT_GT(list->GetTopItem(), 0);

    pick(*page_, 1);
    test::pump_events();
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
    EXPECT_EQ(list->GetTopItem(), 0);
}

// "Black" rows are the list's normal text: dark on a light theme, light on a dark one, where black
// could not be read. The dark theme is the list's own colours set as a dark desktop theme gives them.
TEST_F(ActionsViewFixtureTest, AnInvalidatedRowIsRedInEveryColumnAndAnEffectiveOneInTheListsTextColour) {
    ModelListCtrl* list = page_->action_list.get();
    const std::vector<const Action*> actions = std::as_const(replay_).player_actions(0);
    // The first row of each kind is taken, as near the top as possible, because only rows visible
    // in the captured picture can be measured. The distance from begin() is the row number in the
    // list.
    const auto invalidated = std::find_if(actions.begin(), actions.end(), [](const Action* a) { return a->reason != 0; });
    const auto effective = std::find_if(actions.begin(), actions.end(), [](const Action* a) { return a->reason == 0; });
    // An end iterator would give a row number past the last row, so both searches must have
    // succeeded before the subtraction below.
    ASSERT_NE(invalidated, actions.end());
    ASSERT_NE(effective, actions.end());
    struct Theme {
        const char* name;
        wxColour text;  // invalid: the theme's own
        wxColour background;
        bool dark;
    };
    const Theme themes[] = {
        {"light", wxNullColour, wxNullColour, false},
        {"dark", wxColour(0xEE, 0xEE, 0xEC), wxColour(0x2D, 0x2D, 0x2D), true},
    };
    // The light theme has to come first: it sets no colours, and those set for the dark theme stay
    // on the list.
    for (const Theme& theme : themes) {
        SCOPED_TRACE(theme.name);
        if (theme.text.IsOk()) list->SetForegroundColour(theme.text);
        if (theme.background.IsOk()) list->SetBackgroundColour(theme.background);
        list->Refresh();
        test::pump_events();
        // The picture is taken after the events are pumped, so that the repaint with the new
        // colours has happened.
        const wxImage image = test::capture(list).ConvertToImage();
        for (const auto& [row, red] :
             {std::pair{invalidated - actions.begin(), true}, std::pair{effective - actions.begin(), false}}) {
            for (int column = 0; column < action_column_count; ++column) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                wxRect cell;
                ASSERT_TRUE(list->GetSubItemRect(row, column, cell));
                // The cell's area in the list's client coordinates, less the border between cells.
                cell.Deflate(1);
                // A cell can reach beyond the visible part of the list, so its area is limited to
                // the picture before pixels are read.
                const test::Ink ink = test::ink_in(image, cell.Intersect(wxRect(image.GetSize())));
                if (red) {
                    EXPECT_GT(ink.red, 3);
                    // The shade looked for is the one opposite to the background, dark on light
                    // and light on dark, since the background itself would otherwise count as
                    // text. A red row may have none of it and a normal row no red; as each column
                    // needs ink above 3, no cell may be blank.
                    EXPECT_EQ(theme.dark ? ink.light : ink.dark, 0);
                } else {
                    EXPECT_GT(theme.dark ? ink.light : ink.dark, 3);
                    EXPECT_EQ(ink.red, 0);
                }
            }
        }
    }
}

TEST_F(ActionsViewFixtureTest, TheListsArePlacedBelowTheComboWithTenPixelMargins) {
    for (const wxSize size : {wxSize(900, 600), wxSize(517, 351), wxSize(40, 30)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        frame_->SetClientSize(size);
        test::pump_events();
        // The page must fill the frame's client area, because all the figures below are worked out
        // from the requested size.
        ASSERT_EQ(page_->hwnd->GetClientSize(), size);
        const wxRect combo = page_->player_combo->GetRect();
        // GetBottom() is the last row of pixels inside the combo, so the free area starts one
        // below it.
        const int top = combo.GetBottom() + 1;
        const int width = size.x, height = size.y - top;
        // Two lists side by side have three margins of 10 across. At a width of 517, w is 487 / 2
        // = 243, so the reason list starts at 263 and is 517 - 243 - 30 = 244 wide, taking the odd
        // pixel. At a width of 40, w is only 5 and the minimum size can take over.
        const int w = (width - 30) / 2, h = (height - 30) / 3;
        // What a small page cannot give, a list still gets: the room its scroll bars need.
        const auto clamped = [](wxWindow* list, int x, int y, int cx, int cy) {
            const wxSize least = toolkit_minimum_size(*list);
            EXPECT_GT(least.y, 0) << "a list with scroll bars has a minimum";
            return wxRect(x, y, std::max(cx, least.x), std::max(cy, least.y));
        };
        EXPECT_EQ(page_->command_list->GetRect(), clamped(page_->command_list, 10, top + 10, w, h));
        EXPECT_EQ(page_->reason_list->GetRect(), clamped(page_->reason_list, w + 20, top + 10, width - w - 30, h));
        // The host is a plain window and may shrink to nothing, so it is limited at 0 and not at a
        // list's minimum. At the 40 by 30 size its width is 20 and its height comes out negative,
        // so 0 is expected.
        EXPECT_EQ(page_->action_list_host->GetRect(),
                  wxRect(10, top + h + 20, std::max(width - 20, 0), std::max(height - h - 30, 0)));
        // The action list is placed relative to its host, from the corner at 0, 0. When the host
        // is smaller than the list's minimum the list is larger than its host.
        const wxSize host = page_->action_list_host->GetClientSize();
        EXPECT_EQ(page_->action_list->GetRect(), clamped(page_->action_list.get(), 0, 0, host.x, host.y));
        // The combo keeps its place in the template.
        EXPECT_EQ(combo.GetPosition(), page_->hwnd->ConvertDialogToPixels(wxPoint(35, 5)));
    }
}

TEST_F(ActionsViewTest, NamesAreShownAsTheirCharacters) {
    auto page = make_page();
    const std::vector<PlayerChoice> choices = {
        {0, "Zo\xC3\xAB \xEA\xB0\x80 (Terran, APM = 1, EAPM = 1)"},
        {4, "Bad\xE9 (Zerg, APM = 2, EAPM = 0)"},
    };
    // The combo is filled directly, which lets the test choose exact bytes and a slot number, 4,
    // that differs from its item number, 1.
    page->fill_player_combo(choices);
    ASSERT_EQ(page->player_combo->GetCount(), 2u);
    EXPECT_EQ(page->player_combo->GetString(0), wxString::FromUTF8("Zo\xC3\xAB \xEA\xB0\x80 (Terran, APM = 1, EAPM = 1)"));
    // Four characters are compared, not four bytes: the third one takes two bytes in UTF-8.
    EXPECT_EQ(page->player_combo->GetString(0).Left(4), wxString(L"Zo\u00EB "));
    // A byte that is no UTF-8 still shows, as one character.
    EXPECT_EQ(page->player_combo->GetString(1), wxString(L"Bad\u00E9 (Zerg, APM = 2, EAPM = 0)"));
    EXPECT_EQ(combo_slots(page->player_combo), (std::vector<int>{0, 4}));
    EXPECT_EQ(page->player_combo->GetSelection(), 0);
}

// The player combo of a classic replay whose names are in the code pages of their clients: each
// entry starts with the name's characters.
TEST_F(ActionsViewTest, ClassicCodePageNamesStartTheirComboEntries) {
    const Replay replay = test::analysed_replay(test::classic_replay_with_code_page_texts().str());
    auto page = make_page();
    page->update(replay);
    const auto& names = test::classic_player_names;
    ASSERT_EQ(page->player_combo->GetCount(), 4u);
    for (unsigned row = 0; row < 4; ++row) {
        SCOPED_TRACE(names[row]->label);
        // The bracket after the name is part of the comparison, so a name followed by leftover
        // characters fails as well as a wrongly decoded one.
        EXPECT_TRUE(page->player_combo->GetString(row).StartsWith(wxString::FromUTF8(names[row]->shown + " (")))
            << page->player_combo->GetString(row);
    }
}

}  // namespace
}  // namespace vantora
