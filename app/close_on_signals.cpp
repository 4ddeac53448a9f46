#include "app/close_on_signals.h"

#include <algorithm>
#include <csignal>
#include <iterator>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

namespace vantora {
namespace {

constexpr int closing_signals[] = {SIGTERM, SIGINT};

// The toolkit calls a signal's handler without a context of ours, so the handler finds the object
// here.
CloseOnSignals* active = nullptr;

void on_closing_signal(int) {
    if (active != nullptr) active->close_main_window();
}

// A background job of a shell ignores SIGINT, so that Ctrl+C meant for the shell's foreground
// leaves it alone; such a choice of whoever started the program is kept.
bool ignored_from_the_start(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

CloseOnSignals::CloseOnSignals() {
    active = this;
    Register();
    for (const int signal : closing_signals) {
        if (!ignored_from_the_start(signal)) wxTheApp->SetSignalHandler(signal, on_closing_signal);
    }
}

CloseOnSignals::~CloseOnSignals() { active = nullptr; }

void CloseOnSignals::close_main_window() {
    if (!open_dialogs_.empty()) {
        close_waiting_ = true;
        end_innermost_dialog();
        return;
    }
    close_waiting_ = false;
    // Windows are found by their class name.
    if (wxWindow* main_window = wxWindow::FindWindowByName("RODEVEDO_MAINWND_CLASS")) {
        main_window->Close();
        // The window goes at the next idle time, and a signal, unlike a click, brings no event
        // that would start one.
        wxWakeUpIdle();
    }
}

void CloseOnSignals::end_innermost_dialog() {
    wxDialog* dialog = open_dialogs_.back();
    if (dialog == nullptr || !dialog->IsModal()) return;
    int answer = wxID_CANCEL;
    if (const auto* box = dynamic_cast<const wxMessageDialogBase*>(dialog)) {
        const long style = box->GetMessageDialogStyle();
        if ((style & wxYES_NO) == wxYES_NO && (style & wxCANCEL) == 0) answer = wxID_NO;
    }
    dialog->EndModal(answer);
}

int CloseOnSignals::Enter(wxDialog* dialog) {
    open_dialogs_.push_back(dialog);
    return wxID_NONE;
}

void CloseOnSignals::Exit(wxDialog* dialog) {
    const auto found = std::find(open_dialogs_.rbegin(), open_dialogs_.rend(), dialog);
    if (found != open_dialogs_.rend()) open_dialogs_.erase(std::next(found).base());
    // After the code that showed the dialog has gone on, not from inside its ShowModal: the next
    // dialog out is ended, or the window closed.
    if (close_waiting_) {
        wxTheApp->CallAfter([] {
            if (active != nullptr) active->close_main_window();
        });
    }
}

}  // namespace vantora
