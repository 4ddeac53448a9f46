#include "views/html_view.h"

#include <filesystem>
#include <system_error>

#include "ui/inner_drops.h"

namespace vantora {
namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// "scheme:..." with a scheme of two or more characters, so that a drive letter ("C:\...") is a path.
bool is_url(std::string_view target) {
    if (target.empty() || !is_ascii_letter(target[0])) return false;
    std::size_t i = 1;
    while (i < target.size() &&
           (is_ascii_letter(target[i]) || is_ascii_digit(target[i]) || target[i] == '+' || target[i] == '-' ||
            target[i] == '.')) {
        ++i;
    }
    return i >= 2 && i < target.size() && target[i] == ':';
}

bool is_unreserved_in_path(char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string browser_address(std::string_view target) {
    if (target.empty()) return {};
    if (is_url(target)) return std::string(target);

    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(target), error);
    if (error) return {};
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : absolute.generic_string()) {
        if (is_unreserved_in_path(c)) {
            address += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            address += '%';
            address += hex_digits[byte >> 4];
            address += hex_digits[byte & 0x0F];
        }
    }
    return address;
}

bool HtmlView::create(wxWindow* parent) {
    if (parent == nullptr || !wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return false;

    // Hidden from the start: the owner decides when the view appears.
    auto* window = new wxWindow();
    window->Hide();
    if (!window->Create(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), wxCLIP_CHILDREN,
                        wxS("HtmlView"))) {
        delete window;
        return false;
    }
    window->SetBackgroundColour(*wxBLACK);

    wxWebView* web = wxWebView::New(wxWebViewBackendDefault);
    if (web == nullptr || !web->Create(window, wxID_ANY, wxWebViewDefaultURLStr, wxPoint(0, 0),
                                       window->GetClientSize())) {
        delete web;
        window->Destroy();
        return false;
    }
    // The report is all there is to see; the browser's own menu (reload, inspect, ...) has no place here.
    web->EnableContextMenu(false);
    // Nor does it show a dropped file: drops are for the owner's drop target on the view.
    keep_drops_for_window(*web);

    // The browser follows the view's size. The handler lives with the window, so it never outlives
    // what it touches, whatever becomes of this object.
    window->Bind(wxEVT_SIZE, [window, shown = wxWeakRef<wxWebView>(web)](wxSizeEvent&) {
        if (wxWebView* target = shown.get()) target->SetSize(wxRect(window->GetClientSize()));
    });

    hwnd = window;
    browser = web;
    return true;
}

bool HtmlView::navigate(std::string_view target) {
    if (target.empty()) return false;
    wxWebView* web = browser.get();
    if (web == nullptr) return false;
    const std::string address = browser_address(target);
    const wxString url = wxString::FromUTF8(address.data(), address.size());
    if (url.empty()) return false;
    web->LoadURL(url);
    return true;
}

}  // namespace vantora
