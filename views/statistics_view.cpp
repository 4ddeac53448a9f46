#include "views/statistics_view.h"

#include <algorithm>

#include "replay/replay.h"
#include "views/statistics_report.h"

namespace vantora {

StatisticsView::StatisticsView() : report_file("vnt", ".tmp.html") {}

bool StatisticsView::on_init_dialog(wxWindow*) {
    placeholder = control<wxWindow>(1018);
    if (placeholder != nullptr && html_view.create(placeholder)) {
        html_view.hwnd->Show();
        show_text("Replay is not loaded");
    }
    return true;
}

void StatisticsView::on_size(wxWindow*, int, int width, int height) {
    if (!html_view.has_browser() || placeholder == nullptr) return;
    // A page smaller than the margins gives an empty placeholder rather than a negative size.
    placeholder->SetSize(wxRect(3, 3, std::max(width - 6, 0), std::max(height - 6, 0)));
    placeholder->Refresh();
}

void StatisticsView::update(const Replay& replay) {
    if (!replay.loaded || !html_view.has_browser()) return;
    show_text(build_statistics_report(replay));
}

void StatisticsView::show_text(std::string_view text) {
    // A file that cannot be written still gets shown: the browser shows what it finds there.
    report_file.replace(text);
    html_view.navigate(report_path());
}

}  // namespace vantora
