// Starts the toolkit once for every GUI test. Without a display the tests are reported as
// skipped (exit status 77, which CTest counts as a skip, not a pass), unless
// VANTORA_REQUIRE_DISPLAY=1 asks for a failure instead: CI must never pass by skipping.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include "ui/placeholder_windows.h"
#include "ui/resources.h"
#include "tests/gui/gui_test_support.h"

namespace {

// Any modal dialog that a test did not answer through the seams fails the test, instead of
// waiting for a person.
class FailingModalHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (vantora::test::ShownModalDialogs::allowed()) return wxID_NONE;
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void fail_on_assert(const wxString& file, int line, const wxString& function, const wxString& condition,
                    const wxString& message) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "toolkit assertion in " << function.utf8_string() << ": " << condition.utf8_string() << " "
        << message.utf8_string();
}

constexpr int skipped_status = 77;

bool listing_only(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Listing the tests (CTest does it while building) needs no toolkit.
    const bool listing = listing_only(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (listing) return RUN_ALL_TESTS();

    vantora::test::catch_toolkit_messages();
    vantora::register_window_classes();
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        const char* required = std::getenv("VANTORA_REQUIRE_DISPLAY");
        if (required != nullptr && std::string(required) == "1") {
            std::fprintf(stderr, "GUI tests: no display, and VANTORA_REQUIRE_DISPLAY=1 asks for one\n");
            return 1;
        }
        std::fprintf(stderr, "GUI tests: skipped, no display (run them under xvfb-run)\n");
        return skipped_status;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxSetAssertHandler(fail_on_assert);
    FailingModalHook modal_hook;
    modal_hook.Register();
    vantora::dialog_seams() = vantora::test::failing_dialogs();
    if (!vantora::load_resources()) {
        std::fprintf(stderr, "GUI tests: the embedded dialog templates cannot be read\n");
        return 1;
    }

    const int result = RUN_ALL_TESTS();
    modal_hook.Unregister();
    wxEntryCleanup();
    return result;
}
