#include "ui/mouse_capture.h"

namespace vantora {
namespace {

// The toolkit insists that a window holding the mouse hears when the system takes it away; the
// job ends soon enough on its own.
void ignore_capture_lost(wxMouseCaptureLostEvent&) {}

}  // namespace

MouseCapture::MouseCapture(wxWindow* window) {
    if (window == nullptr || !window->IsShownOnScreen() || window->HasCapture()) return;
    window->Bind(wxEVT_MOUSE_CAPTURE_LOST, ignore_capture_lost);
    window->CaptureMouse();
    window_ = window;
}

MouseCapture::~MouseCapture() {
    wxWindow* window = window_.get();
    if (window == nullptr) return;
    if (window->HasCapture()) window->ReleaseMouse();
    window->Unbind(wxEVT_MOUSE_CAPTURE_LOST, ignore_capture_lost);
}

}  // namespace vantora
