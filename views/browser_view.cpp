#include "views/browser_view.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include <wx/evtloop.h>
#include <wx/utils.h>

#include "store/catalog_order.h"
#include "store/changed_entries.h"
#include "store/catalog_text.h"
#include "store/scan_report.h"
#include "store/settings.h"
#include "ui/dialog_seams.h"
#include "ui/list_columns.h"
#include "ui/mouse_capture.h"
#include "ui/display_text.h"

namespace vantora {
namespace {

constexpr ListColumn columns[] = {{"File", 150}, {"Players", 64}, {"Names & Races", 200}, {"Map", 150}, {"Date", 100}};

constexpr int margin = 10;

// Every replay load of a scan is independent, and the catalogue gives the same result on any
// number of threads, so a scan takes all the cores there are.
unsigned scan_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

// What holds the page while a scan runs on the GUI thread: the wait cursor, the mouse, and every
// control but the bar taking no input, so that the bar's repaints let no second scan or open start
// inside the scan; `scanning` is set meanwhile.
class ScanBusy {
public:
    ScanBusy(const BrowserView& page, bool& scanning) : capture_(page.hwnd), scanning_(scanning) {
        scanning_ = true;
        for (wxWindow* child : page.hwnd->GetChildren()) {
            if (child == page.progress_bar || !child->IsEnabled()) continue;
            child->Disable();
            disabled_.push_back(child);
        }
    }
    ~ScanBusy() {
        for (wxWindow* child : disabled_) child->Enable();
        scanning_ = false;
    }
    ScanBusy(const ScanBusy&) = delete;
    ScanBusy& operator=(const ScanBusy&) = delete;

private:
    wxBusyCursor cursor_;
    MouseCapture capture_;
    bool& scanning_;
    std::vector<wxWindow*> disabled_;
};

// Paints what changed while the GUI thread is busy. Input is handled too, which drops it on the
// disabled controls instead of keeping it for after the scan; timers and idle work wait.
void paint_now() {
    wxEventLoopGuarantor loop;
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (active != nullptr && !active->IsYielding()) active->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

}  // namespace

std::string CatalogRows::text(std::size_t row, int column) const {
    if (row >= entries.size() || column < 0 || column >= static_cast<int>(std::size(columns))) return {};
    return column_text(*entries[row], static_cast<CatalogColumn>(column), settings.show_races);
}

BrowserView::BrowserView(std::filesystem::path data_file) : catalog(std::move(data_file)) {}

BrowserView::~BrowserView() {
    if (list != nullptr) list->set_model(nullptr);
}

bool BrowserView::on_init_dialog(wxWindow*) {
    list = control<ModelListCtrl>(1021);
    show_race_box = control<wxCheckBox>(1024);
    progress_bar = control<ProgressBar>(1025);
    folder_combo = control<wxChoice>(1028);
    subfolders_box = control<wxCheckBox>(1029);
    if (show_race_box != nullptr) show_race_box->SetValue(settings.show_races);
    if (subfolders_box != nullptr) subfolders_box->SetValue(settings.scan_subfolders);
    update_recent_folders();
    if (list != nullptr) {
        add_list_columns(*list, columns);
        list->set_model(&rows);
    }
    refill_list();
    return true;
}

void BrowserView::on_size(wxWindow*, int, int width, int height) {
    if (list == nullptr) return;
    const int top = list->GetPosition().y;
    // A page smaller than the margins gives an empty list rather than a negative size.
    list->SetSize(wxRect(margin, top, std::max(width - 2 * margin, 0), std::max(height - top - margin, 0)));
    list->Refresh();
}

void BrowserView::on_command(wxWindow* hwnd, int id, wxWindow* control, int) {
    if (control != nullptr && control == show_race_box) {
        settings.show_races = show_race_box->GetValue();
        refill_list();
    } else if (control != nullptr && control == subfolders_box) {
        settings.scan_subfolders = subfolders_box->GetValue();
    } else if (control != nullptr && control == folder_combo) {
        // The item's folder as stored, not its shown text, so that no byte is lost in conversion.
        const int item = folder_combo->GetSelection();
        settings.folder = item >= 0 && item < static_cast<int>(combo_folders_.size()) ? combo_folders_[item] : "";
    } else if (id == 1022 || id == 1023) {
        // With no folder chosen yet, a scan asks for one rather than taking the working folder.
        if (settings.folder.empty()) choose_folder();
        if (settings.folder.empty()) return;
        if (id == 1022 && !catalog.empty() &&
            message_box(hwnd, "Are you sure to reset replay list contents?", "Vantora", wxYES_NO | wxICON_QUESTION) !=
                wxYES)
            return;
        run_scan(id == 1023);
    } else if (id == 1027) {
        choose_folder();
    } else if (id == 1036) {
        open_file_dialog();
    }
}

long BrowserView::on_notify(wxWindow*, int, const NotifyHeader& header) {
    if (list == nullptr || header.from != list) return 0;
    if (header.code == LVN_COLUMNCLICK) {
        sort_by_column(header.column);
    } else if (header.code == LVN_ITEMACTIVATE && open_callback != nullptr) {
        open_callback(open_selected_row, open_context, "");
    }
    return 0;
}

std::string BrowserView::selected_path() const {
    const CatalogEntry* entry = selected_entry();
    return entry == nullptr ? "" : entry->path;
}

void BrowserView::refill_list() {
    if (list == nullptr) return;
    if (list->GetItemCount() > 0) list->SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    rows.entries.clear();
    rows.entries.reserve(catalog.size());
    for (const CatalogEntry& entry : catalog) rows.entries.push_back(&entry);
    sort_entries(rows.entries, settings.sort_mode, settings.sort_ascending);
    list->refresh_rows();
}

void BrowserView::run_scan(bool update) {
    if (list == nullptr || progress_bar == nullptr) return;
    ScanCounts counts;
    FileReplaceResult saved;
    {
        const ScanBusy busy(*this, scanning_);
        // The rows point into the catalogue, which the scan changes: the list shows none meanwhile.
        rows.entries.clear();
        list->refresh_rows();
        last_paint_ = std::chrono::steady_clock::now();
        catalog.scan(counts, settings.folder, settings.scan_subfolders, update, progress_callback, this,
                     scan_threads());
        update_library(update);
        refill_list();
        // Written at once, so that a run that ends without its last write keeps the scan.
        saved = catalog.save_file();
    }
    // A read-only catalogue was named in the box at start.
    if (!saved && !saved.read_only())
        message_box(hwnd, catalog_save_failure_text(catalog.data_file(), saved.error), "Vantora: error",
                    wxOK | wxICON_WARNING);
    if (close_after_scan_) {
        std::exchange(close_after_scan_, nullptr)();
        return;
    }
    message_box(hwnd, scan_report_text(counts), update ? "Update complete" : "Refresh complete",
                wxOK | wxICON_INFORMATION);
}

void BrowserView::update_library(bool update) {
    if (library == nullptr) return;
    // The changes are found before the library records the files' new stamps.
    const std::vector<std::string> changed = update ? changed_catalog_files(catalog, *library) : std::vector<std::string>{};
    try {
        library->update({settings.folder}, settings.scan_subfolders, scan_threads(), progress_callback, this);
    } catch (const std::runtime_error& error) {
        // The catalogue's scan stands; the library keeps what it had committed.
        std::fprintf(stderr, "vantora: the replay library could not be updated: %s\n", error.what());
    }
    reread_entries(catalog, changed);
    if (library_changed != nullptr) library_changed(library_context);
}

void BrowserView::progress_callback(std::uint32_t percent, void* page) {
    BrowserView& view = *static_cast<BrowserView*>(page);
    wxGauge* bar = view.progress_bar;
    if (bar == nullptr) return;
    // The bar empties when the last file is done.
    const int position = percent >= 100 ? 0 : static_cast<int>(percent);
    if (position == bar->GetValue()) return;
    bar->SetValue(position);
    // A repaint costs about a frame of the screen, so the bar is painted at the screen's pace and
    // not more often, counted from the scan's start: a scan that ends sooner needs no picture of
    // its middle.
    const auto now = std::chrono::steady_clock::now();
    auto& last = view.last_paint_;
    if (now - last < view.repaint_interval) return;
    last = now;
    paint_now();
}

void BrowserView::sort_by_column(int column) {
    if (!click_sort_column(column, settings.sort_mode, settings.sort_ascending)) {
        beep();
        return;
    }
    sort_rows();
}

void BrowserView::update_recent_folders() {
    vantora::update_recent_folders(settings.recent_folders, settings.folder);
    if (folder_combo == nullptr) return;
    folder_combo->Clear();
    combo_folders_.clear();
    for (const std::string& folder : settings.recent_folders) {
        if (folder.empty()) continue;
        combo_folders_.push_back(folder);
        folder_combo->Append(display_text(folder));
    }
    if (!combo_folders_.empty()) folder_combo->SetSelection(0);
}

void BrowserView::choose_folder() {
    const std::optional<std::string> chosen =
        vantora::choose_folder(hwnd, FolderRequest{.title = "Choose replays folder", .start_folder = settings.folder});
    if (!chosen) return;
    settings.folder = *chosen;
    update_recent_folders();
}

void BrowserView::open_file_dialog() {
    const OpenFileRequest request{
        .title = "Open",
        .start_folder = folder_text(settings.recent_file),
        // The toolkit's patterns match letter case exactly; a replay's name ends in ".rep" in any.
        .filter = "(*.rep)|*.[rR][eE][pP]|All files (*)|*",
        .default_extension = "rep",
    };
    const std::optional<std::string> chosen = open_file(hwnd, request);
    if (chosen && open_callback != nullptr) open_callback(open_chosen_file, open_context, *chosen);
}

const CatalogEntry* BrowserView::selected_entry() const {
    if (list == nullptr) return nullptr;
    const long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0 || static_cast<std::size_t>(item) >= rows.entries.size()) return nullptr;
    return rows.entries[static_cast<std::size_t>(item)];
}

void BrowserView::sort_rows() {
    const CatalogEntry* selected = selected_entry();
    sort_entries(rows.entries, settings.sort_mode, settings.sort_ascending);
    list->refresh_rows();
    if (selected == nullptr) return;
    // The selection stays with its replay, as it would with rows that carry their entries.
    const auto row = std::ranges::find(rows.entries, selected) - rows.entries.begin();
    list->SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(row);
}

}  // namespace vantora
