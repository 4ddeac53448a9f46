// The Graph page and its Players dialog, built on their own in a frame, with real and built replays.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>

#include "analysis/game_summary.h"
#include "replay/game_time.h"
#include "replay/replay.h"
#include "store/settings.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/replay_fixtures.h"
#include "tests/support/classic_texts.h"
#include "tests/support/replay_builder.h"
#include "ui/display_text.h"
#include "views/graph_view.h"

namespace vantora {
namespace {

// The same value in either byte order, since red and blue are both 0xFF, so it matches
// wxColour(255, 0, 255) further down without a conversion.
constexpr std::uint32_t magenta = 0xFF00FF;

// Pixels of `image` inside `area` near `colour`.
int pixels_of(const wxImage& image, const wxRect& area, std::uint32_t colour) {
    return test::pixels_near(image, area, colour, 60);
}

// Needs a replay that is already loaded. Both helpers below call it after load() and before
// handing the replay out, so the page and summarize() work from the same analysed data in the
// tests.
void analyse(Replay& replay) {
    replay.analyse_actions();
    replay.compute_local_rates(60);
}

// The first classic replay of the corpus (by name) with exactly two players, loaded and analysed.
std::unique_ptr<Replay> two_player_replay() {
    const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / "legacy";
    std::vector<std::filesystem::path> files;
    // With an error code the iterator's constructor does not throw on a missing folder but gives
    // the end iterator. The list then stays empty, the function returns null, and the calling
    // tests skip instead of failing.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".rep") files.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting makes the same corpus give the same replay on each
    // run and machine.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        auto replay = std::make_unique<Replay>();
        std::ifstream stream(file, std::ios::binary);
        try {
            // A file that cannot be loaded is passed over, so one bad replay in the corpus does
            // not end the search.
            replay->load(stream);
        } catch (const Replay::E&) {
            continue;
        }
        // Checked before the analysis, so that replays with another number of players cost no more
        // than their loading.
        if (replay->players().size() != 2) continue;
        analyse(*replay);
        return replay;
    }
    return nullptr;
}

// Six players, each acting every 50 frames for two minutes; the fifth one's name has colour codes.
std::unique_ptr<Replay> six_player_replay() {
    test::CommandBlocks blocks;
    // The end is exclusive: blocks stand at frames 50, 100 and so on up to 2850, which makes 57 of
    // them.
    for (std::uint32_t frame = 50; frame < 2900; frame += 50) {
        blocks.block(frame, {0x00, 0x18, 0x01, 0x18, 0x02, 0x18, 0x03, 0x18, 0x04, 0x18, 0x05, 0x18});
    }
    // The fifth name is written as two literals because a hex escape takes in each hex digit that
    // follows. In one literal, "\x04Eve" would be read as the character 0x4E followed by "ve".
    std::istringstream stream(test::ReplayBuilder()
                                  .player(0, "Ann")
                                  .player(1, "Bo")
                                  .player(2, "Cy")
                                  .player(3, "Di")
                                  .player(4, "\x04" "Eve\x02")
                                  .player(5, "Flo")
                                  .commands(blocks.bytes())
                                  .str());
    auto replay = std::make_unique<Replay>();
    replay->load(stream);
    analyse(*replay);
    return replay;
}

using test::click_box;

// Hands the handlers a button event directly, without mouse or focus. A command event travels up
// to the parent windows, so a handler bound on the page is reached too, and it has run by the time
// this returns.
void click_button(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// The page reads and writes the global settings, and its beep goes through a replaceable seam. The
// fixture therefore saves both switches, sets them to on, counts the beeps, and puts everything
// back after each test, so that no test depends on what an earlier one clicked.
class GraphViewTest : public test::FrameTest {
protected:
    GraphViewTest() : test::FrameTest(wxSize(900, 600)) {}

    void SetUp() override {
        test::FrameTest::SetUp();
        // Saved before the next line overwrites them. A test that needs another start value sets
        // it before make_page(), because the boxes take their ticks from the settings when the
        // page is made.
        saved_ = {settings.show_apm, settings.show_eapm};
        settings.show_apm = settings.show_eapm = true;
        DialogSeams seams = test::failing_dialogs();
        // The lambda holds a pointer to this fixture, so the seams must be gone before the fixture
        // is. TearDown sees to that with dialogs_.reset().
        seams.beep = [this] { ++beeps; };
        dialogs_.emplace(std::move(seams));
    }
    void TearDown() override {
        // The base goes first, while the replaced seams are still in place for whatever its
        // clean-up sets off.
        test::FrameTest::TearDown();
        dialogs_.reset();
        settings.show_apm = saved_.first;
        settings.show_eapm = saved_.second;
    }

    std::unique_ptr<GraphView> make_page() {
        auto page = std::make_unique<GraphView>();
        if (!page->create(frame_)) {
            // The ASSERT macros return without a value and so cannot be used in a function with a
            // result. This records the failure, and the page is returned as it is.
            ADD_FAILURE() << "template 103 cannot be loaded";
            return page;
        }
        page->hwnd->SetSize(frame_->GetClientSize());
        // Lets pending size and paint events run, so that a test reads a page that is already laid
        // out.
        test::pump_events();
        return page;
    }

    static wxButton* players_button(const GraphView& page) { return page.control<wxButton>(1017); }

    // What the plot paints. The Players dialog may lie over it on the screen.
    static wxImage plot_picture(GraphView& page) {
        wxBitmap bitmap(page.plot.hwnd->GetClientSize());
        {
            // The inner block ends the DC's life before the conversion below: a bitmap must not be
            // in use by a memory DC when its pixels are read.
            wxMemoryDC dc(bitmap);
            page.plot.paint(&dc);
        }
        return bitmap.ConvertToImage();
    }

    // The plot's inside without its grey frame. The wxRect corners are inclusive, so a frame from
    // x 40 to 240 gives columns 41 to 239. plot_rect is set by painting, so take the picture first
    // and ask for the area afterwards.
    static wxRect plot_area(const GraphView& page) {
        const PlotRect& r = page.plot.plot_rect;
        return wxRect(wxPoint(r.left + 1, r.top + 1), wxPoint(r.right - 1, r.bottom - 1));
    }

    // In series order, two for each player with APM before EAPM. {false, true, false, true} thus
    // means that two players show their EAPM curves and hide their APM curves.
    static std::vector<bool> visibility(const GraphView& page) {
        std::vector<bool> visible;
        for (const PlotSeries& series : page.plot.series) visible.push_back(series.visible);
        return visible;
    }

    int beeps = 0;

private:
    std::pair<bool, bool> saved_;
    std::optional<test::ScopedDialogs> dialogs_;
};

TEST_F(GraphViewTest, AFreshPageTicksTheSwitchesFromTheSettingsAndHasNoPlayers) {
    // One switch off and the other on, so a page that tied both boxes to the same setting would
    // fail.
    settings.show_apm = false;
    auto page = make_page();
    ASSERT_NE(page->show_apm_box, nullptr);
    ASSERT_NE(page->show_eapm_box, nullptr);
    EXPECT_FALSE(page->show_apm_box->GetValue());
    EXPECT_TRUE(page->show_eapm_box->GetValue());

    ASSERT_NE(page->plot.hwnd, nullptr);
    EXPECT_EQ(page->plot.hwnd->GetParent(), page->placeholder);
    EXPECT_EQ(page->placeholder, page->control<wxWindow>(1006));
    EXPECT_TRUE(page->plot.hwnd->IsShown());
    EXPECT_EQ(page->plot.hwnd->GetRect(), wxRect(page->placeholder->GetClientSize()));
    EXPECT_EQ(page->plot.range, PlotRange{});
    EXPECT_TRUE(page->plot.series.empty());

    auto* dialog = dynamic_cast<wxDialog*>(page->players_dialog.hwnd);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Players");
    EXPECT_EQ(dialog->GetParent(), page->hwnd);
    EXPECT_FALSE(dialog->IsShown());

    // Nobody to choose: a beep and nothing else.
    click_button(players_button(*page));
    test::pump_events();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(players_button(*page)->IsEnabled());
}

TEST_F(GraphViewTest, ThePlaceholderAndThePlotFollowThePageSize) {
    auto page = make_page();
    ASSERT_NE(page->placeholder, nullptr);
    // The top edge is read once and must hold through each resize: the placeholder stretches to
    // the right and downwards and never moves.
    const int top = page->placeholder->GetPosition().y;
    for (const wxSize size : {wxSize(640, 480), wxSize(300, 200), wxSize(15, 30), wxSize(1, 1)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        page->hwnd->SetSize(size);
        test::pump_events();
        // Ten pixels stay free at the left, right and bottom. A client width of 300 gives 280,
        // while 15 would give -5 and is held at 0, so tiny pages must not lead to negative sizes.
        const wxSize client = page->hwnd->GetClientSize();
        EXPECT_EQ(page->placeholder->GetRect(),
                  wxRect(10, top, std::max(client.x - 20, 0), std::max(client.y - top - 10, 0)));
        EXPECT_EQ(page->plot.hwnd->GetRect(), wxRect(page->placeholder->GetClientSize()));
    }
}

TEST_F(GraphViewTest, ARealReplayGivesEveryPlayerTwoCurvesInItsColour) {
    const std::unique_ptr<Replay> replay = two_player_replay();
    if (!replay) GTEST_SKIP() << "no two-player replay in " << VANTORA_REPLAYS_DIR << "/legacy";
    auto page = make_page();
    // Taken before update(), which resizes the dialog to the number of players. The width must
    // survive that and the height must shrink.
    const wxSize dialog_before = page->players_dialog.hwnd->GetClientSize();
    page->update(*replay);
    test::pump_events();

    const GameSummary summary = replay->summarize();
    EXPECT_EQ(page->active_players, replay->players());
    ASSERT_EQ(page->plot.series.size(), 4u);
    for (std::size_t j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        // Player j owns series 2j and 2j + 1. They share one colour, so the pen width alone tells
        // APM from EAPM on the plot.
        const PlotSeries& apm = page->plot.series[2 * j];
        const PlotSeries& eapm = page->plot.series[2 * j + 1];
        EXPECT_EQ(apm.colour, settings.player_colours[j]);
        EXPECT_EQ(eapm.colour, settings.player_colours[j]);
        EXPECT_EQ(apm.pen_width, 1);
        EXPECT_EQ(eapm.pen_width, 2);
        EXPECT_TRUE(apm.visible);
        EXPECT_TRUE(eapm.visible);
        EXPECT_LE(apm.points.size(), 1024u);
        EXPECT_GT(apm.points.size(), 100u);
    }
    std::uint32_t peak = 0;
    // The summary is indexed by slot number, which players() lists, and not by the row in the
    // dialog. The two differ as soon as a slot before a player is empty.
    for (const int slot : replay->players()) {
        peak = std::max({peak, summary.players[slot].peak_local_apm, summary.players[slot].peak_local_eapm});
    }
    EXPECT_EQ(page->plot.range, (PlotRange{0, static_cast<double>(frames_to_seconds(summary.last_action_time)), 0,
                                           static_cast<double>(peak)}));

    // The legend names both players, then the two kinds of curve; the mouse over the plot tells the
    // time and both players' rates there.
    std::vector<std::string> legend;
    for (const LegendEntry& entry : page->plot.legend) legend.push_back(entry.text);
    const std::vector<int> players = replay->players();
    EXPECT_EQ(legend, (std::vector<std::string>{replay->player_name(players[0]), replay->player_name(players[1]),
                                                "APM", "EAPM"}));

    // Both players' curves are drawn, red and green.
    const wxImage picture = plot_picture(*page);
    // Asserted because calling an empty std::function throws. The positions below rely on the
    // plot_rect left by the paint just above: its centre must give a text, and the control's
    // corner, which lies in the margin, must give none.
    ASSERT_TRUE(page->plot.hover_text);
    const PlotRect& inside = page->plot.plot_rect;
    const std::string hover = page->plot.hover_text(Pixel{(inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2});
    EXPECT_NE(hover.find(replay->player_name(players[0]) + ": APM "), std::string::npos) << hover;
    EXPECT_NE(hover.find(replay->player_name(players[1]) + ": APM "), std::string::npos) << hover;
    EXPECT_EQ(page->plot.hover_text(Pixel{0, 0}), "");
    EXPECT_GT(pixels_of(picture, plot_area(*page), settings.player_colours[0]), 200);
    EXPECT_GT(pixels_of(picture, plot_area(*page), settings.player_colours[1]), 200);

    // The dialog: the two names, ticked, and the dialog just high enough for them.
    PlayersDialog& dialog = page->players_dialog;
    for (std::size_t row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        wxCheckBox* box = dialog.boxes[row];
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetId(), PlayersDialog::box_ids[row]);
        EXPECT_EQ(box->IsShown(), row < 2);
        if (row < 2) {
            EXPECT_EQ(box->GetLabel(), display_text(strip_codes(replay->header.slot(dialog.player(row)).name)));
            EXPECT_TRUE(dialog.is_ticked(row));
            EXPECT_EQ(box->GetForegroundColour(), wxColour(row == 0 ? *wxRED : *wxGREEN));
        }
    }
    const wxRect second = dialog.boxes[1]->GetRect();
    // GetBottom() is the last pixel row inside the box, so 1 leads to the first row under it and
    // 10 is the margin. A box at y 30 with a height of 16 ends at 45 and makes the client area 56
    // high.
    EXPECT_EQ(dialog.hwnd->GetClientSize(), wxSize(dialog_before.x, second.GetBottom() + 1 + 10));
    EXPECT_LT(dialog.hwnd->GetClientSize().y, dialog_before.y);
}

TEST_F(GraphViewTest, ShowApmAndShowEapmChangeTheSettingsAndTheCurvesShown) {
    const std::unique_ptr<Replay> replay = two_player_replay();
    if (!replay) GTEST_SKIP() << "no two-player replay in " << VANTORA_REPLAYS_DIR << "/legacy";
    auto page = make_page();
    page->update(*replay);
    const GameSummary summary = replay->summarize();
    const std::vector<int> players = replay->players();

    click_box(page->show_apm_box, false);
    EXPECT_FALSE(settings.show_apm);
    EXPECT_TRUE(settings.show_eapm);
    EXPECT_EQ(visibility(*page), (std::vector<bool>{false, true, false, true}));
    // With APM hidden, the y axis must follow the curves still shown, so the higher of the two
    // EAPM peaks is its end, even where an APM peak is greater.
    const std::uint32_t eapm_peak =
        std::max(summary.players[players[0]].peak_local_eapm, summary.players[players[1]].peak_local_eapm);
    EXPECT_EQ(page->plot.range.y_max, eapm_peak);

    click_box(page->show_eapm_box, false);
    EXPECT_FALSE(settings.show_eapm);
    EXPECT_EQ(visibility(*page), (std::vector<bool>(4, false)));
    // With no curve to measure, the axis falls back to 100 and does not collapse to an empty
    // range, for which the plot would paint nothing but black.
    EXPECT_EQ(page->plot.range.y_max, 100);
    const wxImage empty = plot_picture(*page);
    // The area takes in the corner where the legend sits, so a count of zero also means that no
    // name is left there in its player's colour.
    EXPECT_EQ(pixels_of(empty, plot_area(*page), settings.player_colours[0]), 0);
    EXPECT_EQ(pixels_of(empty, plot_area(*page), settings.player_colours[1]), 0);

    click_box(page->show_apm_box, true);
    click_box(page->show_eapm_box, true);
    EXPECT_TRUE(settings.show_apm);
    EXPECT_TRUE(settings.show_eapm);
    EXPECT_EQ(visibility(*page), (std::vector<bool>(4, true)));
}

TEST_F(GraphViewTest, ThePlayersDialogOpensChoosesPlayersAndClosesAgain) {
    const std::unique_ptr<Replay> replay = two_player_replay();
    if (!replay) GTEST_SKIP() << "no two-player replay in " << VANTORA_REPLAYS_DIR << "/legacy";
    auto page = make_page();
    page->update(*replay);
    PlayersDialog& dialog = page->players_dialog;
    // Kept to show further down that closing leaves the same window in place and does not make a
    // new one.
    wxWindow* const dialog_window = dialog.hwnd;

    // The click returns while the dialog is open, so it is not modal: the test goes on to tick
    // boxes and paint the plot with the dialog still up.
    click_button(players_button(*page));
    test::pump_events();
    EXPECT_TRUE(dialog_window->IsShown());
    EXPECT_FALSE(players_button(*page)->IsEnabled());
    EXPECT_EQ(beeps, 0);

    // player(1) turns the dialog's second row into the slot number that the summary is indexed by.
    const PlayerSummary second = replay->summarize().players[dialog.player(1)];
    click_box(dialog.boxes[0], false);
    // One box governs both curves of its player, and the y axis shrinks to the peaks of the player
    // who is left.
    EXPECT_EQ(visibility(*page), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(page->plot.range.y_max, std::max(second.peak_local_apm, second.peak_local_eapm));
    const wxImage one = plot_picture(*page);
    EXPECT_EQ(pixels_of(one, plot_area(*page), settings.player_colours[0]), 0);
    EXPECT_GT(pixels_of(one, plot_area(*page), settings.player_colours[1]), 200);

    click_box(dialog.boxes[1], false);
    EXPECT_EQ(visibility(*page), (std::vector<bool>(4, false)));
    EXPECT_EQ(page->plot.range.y_max, 100);

    // The caption's close button hides the dialog, which stays for the next time.
    dialog_window->Close();
    test::pump_events();
    EXPECT_FALSE(dialog_window->IsShown());
    EXPECT_TRUE(players_button(*page)->IsEnabled());
    EXPECT_EQ(dialog.hwnd, dialog_window);
    click_button(players_button(*page));
    test::pump_events();
    EXPECT_TRUE(dialog_window->IsShown());

    // A new replay ticks every player again; the open dialog stays open.
    page->update(*replay);
    // Both boxes were unticked before the dialog was closed, so a page that carried the old choice
    // over to the new replay would fail here.
    EXPECT_TRUE(dialog.is_ticked(0));
    EXPECT_TRUE(dialog.is_ticked(1));
    EXPECT_EQ(visibility(*page), (std::vector<bool>(4, true)));
    EXPECT_TRUE(dialog_window->IsShown());
}

// Names that a classic replay holds in the code pages of their clients show as their characters
// in the Players dialog, not as empty boxes.
TEST_F(GraphViewTest, ThePlayersDialogShowsClassicCodePageNames) {
    const Replay replay = test::analysed_replay(test::classic_replay_with_code_page_texts().str());
    auto page = make_page();
    page->update(replay);
    PlayersDialog& dialog = page->players_dialog;
    const auto& names = test::classic_player_names;
    for (std::size_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(names[row]->label);
        // The expected names are UTF-8 and are converted explicitly, since a plain char string
        // would be read in the current locale's encoding.
        EXPECT_EQ(dialog.boxes[row]->GetLabel(), wxString::FromUTF8(names[row]->shown));
    }
}

TEST_F(GraphViewTest, TheFifthPlayerIsMagentaInTheDialogAndOnThePlot) {
    const std::unique_ptr<Replay> replay = six_player_replay();
    ASSERT_EQ(replay->players().size(), 6u);
    auto page = make_page();
    page->update(*replay);
    PlayersDialog& dialog = page->players_dialog;
    click_button(players_button(*page));
    test::pump_events();

    // Six players with two curves each. The fifth is number 4 counted from zero, so its pair is 8
    // and 9.
    ASSERT_EQ(page->plot.series.size(), 12u);
    EXPECT_EQ(page->plot.series[8].colour, magenta);
    EXPECT_EQ(page->plot.series[9].colour, magenta);
    wxCheckBox* fifth = dialog.boxes[4];
    EXPECT_EQ(fifth->GetId(), 1007);
    EXPECT_EQ(fifth->GetLabel(), "Eve");
    EXPECT_EQ(fifth->GetForegroundColour(), wxColour(255, 0, 255));
    const wxRect last = dialog.boxes[5]->GetRect();
    EXPECT_EQ(dialog.hwnd->GetClientSize().y, last.GetBottom() + 1 + 10);

    // The name is drawn in magenta on black, and no other row is.
    const wxImage shown = test::capture(dialog.hwnd).ConvertToImage();
    EXPECT_GT(pixels_of(shown, fifth->GetRect(), magenta), 5);
    for (std::size_t row : {0u, 1u, 2u, 3u, 5u}) EXPECT_EQ(pixels_of(shown, dialog.boxes[row]->GetRect(), magenta), 0) << row;

    // With only the fifth player ticked, only magenta curves are drawn.
    for (std::size_t row : {0u, 1u, 2u, 3u, 5u}) click_box(dialog.boxes[row], false);
    const wxImage plot = plot_picture(*page);
    EXPECT_GT(pixels_of(plot, plot_area(*page), magenta), 100);
    for (std::size_t row : {0u, 1u, 2u, 3u, 5u}) {
        EXPECT_EQ(pixels_of(plot, plot_area(*page), settings.player_colours[row]), 0) << row;
    }
}

}  // namespace
}  // namespace vantora
