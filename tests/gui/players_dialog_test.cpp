// The Players dialog's boxes: each name is drawn in its player's colour, and the tick mark in the
// theme's own colours, so that a ticked box and a cleared one look different for every player.

#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "replay/replay.h"
#include "store/settings.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/replay_builder.h"
#include "views/players_dialog.h"

namespace vantora {
namespace {

// Eight players who each act now and then.
Replay eight_player_replay() {
    test::CommandBlocks blocks;
    for (std::uint32_t frame = 50; frame < 2900; frame += 50) {
        blocks.block(frame, {0x00, 0x18, 0x01, 0x18, 0x02, 0x18, 0x03, 0x18, 0x04, 0x18, 0x05, 0x18, 0x06, 0x18, 0x07,
                             0x18});
    }
    test::ReplayBuilder builder;
    const char* names[] = {"Ann", "Bo", "Cy", "Di", "Eve", "Flo", "Gus", "Hal"};
    for (int slot = 0; slot < 8; ++slot) builder.player(slot, names[slot]);
    std::istringstream stream(builder.commands(blocks.bytes()).str());
    Replay replay;
    replay.load(stream);
    return replay;
}

int pixels_of(const wxImage& image, const wxRect& area, std::uint32_t colour) {
    return test::pixels_near(image, area, colour, 40);
}

class PlayersDialogTest : public test::FrameTest {};

TEST_F(PlayersDialogTest, OnlyTheNamesAreInThePlayersColoursAndEveryTickShows) {
    PlayersDialog dialog;
    ASSERT_TRUE(dialog.create(frame_));
    const Replay replay = eight_player_replay();
    dialog.update(replay);
    ASSERT_EQ(dialog.players.size(), 8u);
    dialog.hwnd->Move(0, 0);
    dialog.hwnd->Show();
    test::pump_events();
    const wxImage ticked = test::capture(dialog.hwnd).ConvertToImage();
    for (LabelColourCheckBox* box : dialog.boxes) box->SetValue(false);
    test::pump_events();
    const wxImage cleared = test::capture(dialog.hwnd).ConvertToImage();

    for (std::size_t row = 0; row < dialog.boxes.size(); ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row << ", " << dialog.boxes[row]->GetLabel());
        const std::uint32_t colour = settings.player_colours[row];
        const wxRect box = dialog.boxes[row]->GetRect();
        // The tick mark's square at the box's left, and the name to its right.
        const wxRect tick(box.x, box.y, box.height, box.height);
        const wxRect name(box.x + box.height + 2, box.y, box.width - box.height - 2, box.height);
        EXPECT_GT(pixels_of(ticked, name, colour), 5) << "the name in its player's colour";
        int changed = 0;
        for (int y = tick.y; y <= tick.GetBottom(); ++y) {
            for (int x = tick.x; x <= tick.GetRight(); ++x) {
                const bool same = ticked.GetRed(x, y) == cleared.GetRed(x, y) &&
                                  ticked.GetGreen(x, y) == cleared.GetGreen(x, y) &&
                                  ticked.GetBlue(x, y) == cleared.GetBlue(x, y);
                changed += same ? 0 : 1;
            }
        }
        EXPECT_GT(changed, 10) << "ticked and cleared look alike";
        // White is also the theme's tick on a ticked box: only other colours are told apart.
        if (colour != 0xFFFFFF) {
            EXPECT_EQ(pixels_of(ticked, tick, colour), 0) << "the tick in the player's colour";
        }
    }
    dialog.hwnd->Hide();
}

}  // namespace
}  // namespace vantora
