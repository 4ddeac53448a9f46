#pragma once

#include <array>
#include <vector>

#include "ui/label_colour_check_box.h"

#include "ui/dark_dialog_view.h"

namespace vantora {

class Replay;

// The Players dialog of the Graph page (template 104): a modeless pop-up, hidden when created,
// with one check box per active player, its name in the player's colour on black. It tells its
// owner about a click on a box (code 1) and about being closed (code 0); closing only hides it,
// and it lives as long as its owner.
class PlayersDialog : public DarkDialogView {
public:
    // The owner's notification: the code, and the data the owner gave with the function.
    using OwnerCallback = void (*)(int code, void* data);
    static constexpr int closed = 0;
    static constexpr int selection_changed = 1;

    int dialog_id() const override { return 104; }
    // Takes the eight boxes in row order.
    bool on_init_dialog(wxWindow* hwnd) override;
    // A click on a box.
    void on_command(wxWindow* hwnd, int id, wxWindow* control, int code) override;
    // The caption's close button: the dialog hides.
    void on_close(wxWindow* hwnd) override;
    // Row j's box is drawn in the colour of the player at position j.
    wxColour on_ctl_color_static(wxWindow* hwnd, wxWindow* control) override;

    // One ticked box per active player of `replay`, and the dialog only as high as they need.
    void update(const Replay& replay);
    bool is_ticked(std::size_t row) const;
    int player(std::size_t row) const { return players[row]; }

    // The box ids in row order.
    static constexpr std::array<int, 8> box_ids{1002, 1003, 1004, 1005, 1007, 1008, 1009, 1010};

    // Only the names are in the players' colours; the ticks keep the theme's.
    std::array<LabelColourCheckBox*, 8> boxes{};
    // The slot of the player that row j shows.
    std::vector<int> players;
    OwnerCallback owner_callback = nullptr;
    void* owner_data = nullptr;

private:
    void notify_owner(int code);
};

}  // namespace vantora
