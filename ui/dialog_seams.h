#pragma once

#include <functional>
#include <optional>
#include <string>

#include <wx/window.h>

namespace vantora {

// What the file-open dialog is asked.
struct OpenFileRequest {
    std::string title;
    std::string start_folder;  // empty: the toolkit's choice
    std::string filter;  // such as "(*.rep)|*.rep"
    std::string default_extension;  // added to a typed name without one, such as "rep"
};

// What the folder dialog is asked.
struct FolderRequest {
    std::string title;
    std::string start_folder;
};

// The program's modal boxes and its file and folder dialogs. They are reached through these
// replaceable functions, so that tests answer them instead of a person. Texts are the program's
// bytes (UTF-8).
struct DialogSeams {
    // A message box; returns the toolkit's answer (wxOK, wxYES, wxNO, wxCANCEL).
    std::function<int(wxWindow* owner, const std::string& text, const std::string& caption, long style)> message_box;
    // The chosen file, or nothing when cancelled.
    std::function<std::optional<std::string>(wxWindow* owner, const OpenFileRequest& request)> open_file;
    // The chosen folder, or nothing when cancelled.
    std::function<std::optional<std::string>(wxWindow* owner, const FolderRequest& request)> choose_folder;
    // The default beep.
    std::function<void()> beep;
};

// The toolkit's own dialogs.
DialogSeams toolkit_dialogs();

// The dialogs in use; the toolkit's own unless replaced (tests replace them).
DialogSeams& dialog_seams();

// Shorthands for the seams in use.
int message_box(wxWindow* owner, const std::string& text, const std::string& caption, long style);
std::optional<std::string> open_file(wxWindow* owner, const OpenFileRequest& request);
std::optional<std::string> choose_folder(wxWindow* owner, const FolderRequest& request);
void beep();

}  // namespace vantora
