#pragma once

#include <wx/modalhook.h>

namespace vantora {

// SIGTERM (logout, kill) and SIGINT (Ctrl+C in the terminal that started the program) close the
// main window as its close button does, so that the program ends in its usual order: settings
// saved, catalogue written, report file removed. The toolkit's handler only notes the signal and
// wakes the event loop through a pipe; the window is closed from the loop. While a modal dialog is
// open the close waits until the last one has gone, as the close button does: the code that opened
// the dialog still uses the windows when it returns.
//
// One object at a time, made once the toolkit has started. A signal that comes after the object
// is gone (the program is already ending) changes nothing.
class CloseOnSignals : public wxModalDialogHook {
public:
    CloseOnSignals();
    ~CloseOnSignals() override;
    CloseOnSignals(const CloseOnSignals&) = delete;
    CloseOnSignals& operator=(const CloseOnSignals&) = delete;

    // Closes the main window now, or once no modal dialog is open.
    void close_main_window();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    int open_dialogs_ = 0;
    bool close_waiting_ = false;
};

}  // namespace vantora
