#pragma once

#include <vector>

#include <wx/modalhook.h>

namespace vantora {

// SIGTERM (logout, kill) and SIGINT (Ctrl+C in the terminal that started the program) close the
// main window as its close button does, so that the program ends in its usual order: settings
// saved, catalogue written, report file removed. The toolkit's handler only notes the signal and
// wakes the event loop through a pipe; the window is closed from the loop. Open modal dialogs are
// ended first, the innermost first, each as its cancel would end it (a box that asks Yes or No
// without a Cancel is answered No); the window closes once the last one has gone, as the close
// button would: the code that opened a dialog still uses the windows when it returns.
//
// One object at a time, made once the toolkit has started. A signal that comes after the object
// is gone (the program is already ending) changes nothing.
class CloseOnSignals : public wxModalDialogHook {
public:
    CloseOnSignals();
    ~CloseOnSignals() override;
    CloseOnSignals(const CloseOnSignals&) = delete;
    CloseOnSignals& operator=(const CloseOnSignals&) = delete;

    // Closes the main window now, or ends the open modal dialogs and closes it once they are gone.
    void close_main_window();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    // Ends the innermost open dialog as its cancel would.
    void end_innermost_dialog();

    // The open modal dialogs, the innermost last.
    std::vector<wxDialog*> open_dialogs_;
    bool close_waiting_ = false;
};

}  // namespace vantora
