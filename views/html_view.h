#pragma once

#include <string>
#include <string_view>

#include <wx/weakref.h>
#include <wx/webview.h>
#include <wx/window.h>

namespace vantora {

// A child window that shows a local file (or a URL) in the toolkit's embedded web view. The view
// is a window of its own, black, with the browser over its whole client area; its owner puts it
// in a placeholder, which gives it the placeholder's client area on every resize.
class HtmlView {
public:
    HtmlView() = default;
    virtual ~HtmlView() = default;
    HtmlView(const HtmlView&) = delete;
    HtmlView& operator=(const HtmlView&) = delete;

    // Makes the view, hidden, over the client area of `parent`, with the browser inside and its
    // context menu turned off. False when the browser cannot be made (no web engine): then no
    // window is left behind and has_browser() is false. The owner shows hwnd itself.
    bool create(wxWindow* parent);

    // Asks the browser to show `target`: a local path (turned into a file URL) or a URL. False for
    // the empty text, without touching the browser, and when there is no browser or the path
    // cannot be named as a URL; true once the browser has been given the address. The page
    // arrives later, with the browser's load events.
    bool navigate(std::string_view target);

    bool has_browser() const { return browser.get() != nullptr; }

    // The view's own window and the browser inside it; both become null when the toolkit
    // destroys them (with the parent), so the object never reaches a destroyed window.
    wxWeakRef<wxWindow> hwnd;
    wxWeakRef<wxWebView> browser;
};

// The address the browser is given for `target`: a URL as it is; a path made absolute and
// written as a file URL, every byte other than letters, digits, "-._~" and "/" percent-encoded
// (so spaces, "#", "?" and "%" in names keep their meaning as parts of the name). Empty when the
// target is empty or its absolute form cannot be found.
std::string browser_address(std::string_view target);

}  // namespace vantora
