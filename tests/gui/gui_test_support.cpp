#include "tests/gui/gui_test_support.h"

#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

namespace vantora::test {

void pump_events() {
    for (int round = 0; round < 5; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool pump_until(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump_events();
    }
    return true;
}

wxBitmap capture(wxWindow* window) {
    window->Update();
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    wxClientDC screen(window);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}

void FrameTest::SetUp() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), size_);
    frame_->Show();
}

void FrameTest::TearDown() {
    if (frame_ != nullptr) frame_->Destroy();
    pump_events();
}

TemporaryHome::TemporaryHome() : config_home_("XDG_CONFIG_HOME", (folder_.path() / "config").string()) {
    std::filesystem::create_directories(folder_.path() / "config");
}

std::filesystem::path TemporaryHome::settings_store() const { return path() / "config" / "rodevedo" / "registry.reg"; }

ScopedDialogs::ScopedDialogs(DialogSeams replacement) : saved_(dialog_seams()) {
    dialog_seams() = std::move(replacement);
}

ScopedDialogs::~ScopedDialogs() { dialog_seams() = saved_; }

DialogSeams failing_dialogs() {
    DialogSeams seams;
    seams.message_box = [](wxWindow*, const std::string& text, const std::string& caption, long) {
        ADD_FAILURE() << "unexpected message box \"" << caption << "\": " << text;
        return wxCANCEL;
    };
    seams.open_file = [](wxWindow*, const OpenFileRequest& request) -> std::optional<std::string> {
        ADD_FAILURE() << "unexpected file dialog \"" << request.title << "\"";
        return std::nullopt;
    };
    seams.choose_folder = [](wxWindow*, const FolderRequest& request) -> std::optional<std::string> {
        ADD_FAILURE() << "unexpected folder dialog \"" << request.title << "\"";
        return std::nullopt;
    };
    seams.beep = [] {};
    return seams;
}

}  // namespace vantora::test
