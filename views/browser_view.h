#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/weakref.h>

#include "store/replay_catalog.h"
#include "store/replay_library.h"
#include "ui/dialog_view.h"
#include "ui/model_list.h"
#include "ui/progress_bar.h"

namespace vantora {

// An open request of the Browser page: kind 0 asks to open the list's selected replay (the
// receiver asks the page for selected_path; `path` is empty), kind 1 the file `path` chosen in
// the file dialog.
using BrowserOpenCallback = void (*)(int kind, void* context, const std::string& path);

// Told after every scan that brought the replay library up to date, so that the pages across
// games can show it anew.
using LibraryChangedCallback = void (*)(void* context);

// The rows of the Browser's list: the catalogue's entries in the order shown. The list asks for
// the texts of the rows it paints.
class CatalogRows : public ListModel {
public:
    std::size_t row_count() const override { return entries.size(); }
    std::string text(std::size_t row, int column) const override;

    std::vector<const CatalogEntry*> entries;
};

// The Browser page on template 106: the replay catalogue as a sortable list, the replay folder
// (recent folders or the folder dialog), Refresh and Update, and open requests passed on to the
// owner through open_callback.
class BrowserView : public DialogView {
public:
    // The catalogue is read from `data_file` now, written after every scan, and written back when
    // the page is destroyed if it changed since.
    explicit BrowserView(std::filesystem::path data_file = default_catalog_path());
    // A list that outlives the page (its window goes after the object) is left with no rows.
    ~BrowserView() override;

    int dialog_id() const override { return 106; }
    // Takes the controls, sets them from the settings, makes the columns and fills the list.
    bool on_init_dialog(wxWindow* hwnd) override;
    // The list keeps its top edge and fills the rest of the page, 10 pixels inside.
    void on_size(wxWindow* hwnd, int type, int width, int height) override;
    void on_command(wxWindow* hwnd, int id, wxWindow* control, int code) override;
    // Column clicks sort; an activated row asks the owner to open the selected replay.
    long on_notify(wxWindow* hwnd, int id, const NotifyHeader& header) override;

    // The path of the selected row's entry; "" when no row is selected.
    std::string selected_path() const;
    // Shows every catalogue entry, sorted by the stored sort mode and direction.
    void refill_list();
    // Refresh (update false) or Update of the catalogue from the settings' folder, then the
    // catalogue written (a box when that fails) and the report box.
    void run_scan(bool update);
    // True while a scan runs.
    bool scanning() const { return scanning_; }
    // For a close of the window that comes during a scan: `close` runs once the scan has ended,
    // in place of the report box.
    void close_after_scan(std::function<void()> close) { close_after_scan_ = std::move(close); }
    // The scan's progress on the bar; 100 empties it.
    static void progress_callback(std::uint32_t percent, void* page);
    // A click on column `column`: sorts by it, or beeps for a column without a sort mode.
    void sort_by_column(int column);
    // Makes the folder the first recent folder and fills the folder list from them.
    void update_recent_folders();
    // The folder dialog; a chosen folder becomes the folder and the first recent one.
    void choose_folder();
    // The file dialog; a chosen replay goes to the open callback.
    void open_file_dialog();

    static constexpr int open_selected_row = 0;
    static constexpr int open_chosen_file = 1;

    // The page's controls; null until the dialog is initialised, and the list again once its
    // window is gone, which may be before the page object.
    wxWeakRef<ModelListCtrl> list;
    wxCheckBox* show_race_box = nullptr;
    ProgressBar* progress_bar = nullptr;
    wxChoice* folder_combo = nullptr;
    wxCheckBox* subfolders_box = nullptr;

    ReplayCatalog catalog;
    // Set by the owner; no open request goes anywhere until then.
    BrowserOpenCallback open_callback = nullptr;
    void* open_context = nullptr;

    // The owner's replay library, which every Refresh and Update brings up to date after the
    // catalogue; none until the owner sets it, and then no library phase.
    ReplayLibrary* library = nullptr;
    LibraryChangedCallback library_changed = nullptr;
    void* library_context = nullptr;

    CatalogRows rows;
    // The least time between two paints of the bar during a scan.
    std::chrono::milliseconds repaint_interval{40};

private:
    // The scan's second phase, on the same bar: the library brought up to date for the same
    // folder, and on Update the catalogued files that changed since the library read them read
    // again into the catalogue.
    void update_library(bool update);

    // The entry of the selected row; null when none is selected.
    const CatalogEntry* selected_entry() const;
    // Sorts the rows and shows them, the selected entry staying selected.
    void sort_rows();

    // When the bar was last painted during a scan.
    std::chrono::steady_clock::time_point last_paint_;
    bool scanning_ = false;
    std::function<void()> close_after_scan_;
    // The folders of the folder list's items, in item order (the items show them converted).
    std::vector<std::string> combo_folders_;
};

}  // namespace vantora
