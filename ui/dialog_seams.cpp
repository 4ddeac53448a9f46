#include "ui/dialog_seams.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "ui/display_text.h"

namespace vantora {

DialogSeams toolkit_dialogs() {
    DialogSeams seams;
    seams.message_box = [](wxWindow* owner, const std::string& text, const std::string& caption, long style) {
        return wxMessageBox(display_text(text), display_text(caption), style, owner);
    };
    seams.open_file = [](wxWindow* owner, const OpenFileRequest& request) -> std::optional<std::string> {
        wxFileDialog dialog(owner, display_text(request.title), display_text(request.start_folder), wxString(),
                            display_text(request.filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        wxFileName chosen(dialog.GetPath());
        if (!chosen.HasExt() && !request.default_extension.empty()) {
            wxFileName with_extension = chosen;
            with_extension.SetExt(display_text(request.default_extension));
            if (with_extension.FileExists()) chosen = with_extension;
        }
        return text_bytes(chosen.GetFullPath());
    };
    seams.choose_folder = [](wxWindow* owner, const FolderRequest& request) -> std::optional<std::string> {
        wxDirDialog dialog(owner, display_text(request.title), display_text(request.start_folder),
                           wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return text_bytes(dialog.GetPath());
    };
    seams.beep = [] { wxBell(); };
    return seams;
}

DialogSeams& dialog_seams() {
    static DialogSeams seams = toolkit_dialogs();
    return seams;
}

int message_box(wxWindow* owner, const std::string& text, const std::string& caption, long style) {
    return dialog_seams().message_box(owner, text, caption, style);
}

std::optional<std::string> open_file(wxWindow* owner, const OpenFileRequest& request) {
    return dialog_seams().open_file(owner, request);
}

std::optional<std::string> choose_folder(wxWindow* owner, const FolderRequest& request) {
    return dialog_seams().choose_folder(owner, request);
}

void beep() { dialog_seams().beep(); }

}  // namespace vantora
