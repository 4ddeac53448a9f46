#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "ui/dialog_view.h"
#include "ui/model_list.h"
#include "views/actions_model.h"
#include "views/actions_view.h"
#include "views/build_model.h"

namespace vantora {

class Replay;

// The build list's rows, as the list asks for the ones it paints.
class BuildListModel : public ListModel {
public:
    std::size_t row_count() const override { return rows.size(); }
    std::string text(std::size_t row, int column) const override { return rows.text(row, column); }
    std::optional<std::uint32_t> colour(std::size_t row) const override { return row_text_colour(rows.colour(row)); }

    BuildRows rows;
};

// The Build page: one player of the loaded replay, chosen in the combo, with what that player
// built, trained, researched and upgraded (ineffective items in red when shown), how the player
// used the control groups, and the game's chat.
class BuildView : public DialogView {
public:
    BuildView() = default;
    // The lists may outlive the page object; they are told to show nothing rather than ask its
    // models, which go with it.
    ~BuildView() override;

    int dialog_id() const override { return 112; }
    // Takes the template's controls, fills the "Up to" combo and gives the three lists their columns.
    bool on_init_dialog(wxWindow* hwnd) override;
    // The build list in the left half below the filters, the hotkey table and the chat on the right.
    void on_size(wxWindow* hwnd, int type, int width, int height) override;
    // A player picked, the check box toggled or a time limit picked.
    void on_command(wxWindow* hwnd, int id, wxWindow* control, int code) override;

    // Takes a copy of the replay's actions and its chat and offers its players, showing the first.
    void update(const Replay& replay);

    // The filter that the check box and the "Up to" combo choose.
    BuildFilter filter() const;

    // The template's controls; null until the dialog is initialised.
    wxChoice* player_combo = nullptr;
    wxCheckBox* hide_ineffective = nullptr;
    wxChoice* up_to_combo = nullptr;
    wxWeakRef<ModelListCtrl> build_list;
    wxWeakRef<ModelListCtrl> hotkey_list;
    wxWeakRef<ModelListCtrl> chat_list;
    // The page's own copy of the last update's actions.
    ActionCopy actions;

private:
    // The build list and the hotkey table show one player.
    void show_player(int player);
    void empty_lists();

    BuildListModel build_rows;
    TableModel hotkey_rows;
    TableModel chat_rows;
};

}  // namespace vantora
