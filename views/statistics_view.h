#pragma once

#include <string>
#include <string_view>

#include <wx/window.h>

#include "ui/dialog_view.h"
#include "views/html_view.h"
#include "views/temporary_file.h"

namespace vantora {

class Replay;

// The Statistics page: the statistics report of the loaded replay, written to a temporary file
// of the page's own and shown in the HTML view inside placeholder 1018 of template 108.
class StatisticsView : public DialogView {
public:
    StatisticsView();
    // Members go in reverse order: the report file is removed first, then the view is let go.
    ~StatisticsView() override = default;

    int dialog_id() const override { return 108; }
    // Makes the HTML view in the placeholder and shows "Replay is not loaded" in it.
    bool on_init_dialog(wxWindow* hwnd) override;
    // Keeps the placeholder, and with it the view, 3 pixels inside the page.
    void on_size(wxWindow* hwnd, int type, int width, int height) override;

    // Shows the report of `replay`; nothing when it is not loaded or there is no browser.
    void update(const Replay& replay);
    // Makes `text` the whole content of the report file and shows the file.
    void show_text(std::string_view text);

    const std::string& report_path() const { return report_file.path(); }

    HtmlView html_view;
    // Control 1018, the view's parent; null until the dialog is initialised.
    wxWindow* placeholder = nullptr;
    // "vnt....tmp.html" in the temporary folder, made once for the page's life.
    TemporaryFile report_file;
};

}  // namespace vantora
