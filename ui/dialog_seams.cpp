#include "ui/dialog_seams.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
// After wx/msgdlg.h, which declares its base class.
#include <wx/generic/msgdlgg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "ui/display_text.h"

namespace vantora {
namespace {

// The toolkit's message box drawn by wx itself rather than by GTK, whose box can neither be given
// a width nor be ended by the program (a closing signal ends it as its cancel would). It is at
// least as wide as its caption needs: a window manager cuts a caption that is wider than the box.
class MessageBox : public wxGenericMessageDialog {
public:
    MessageBox(wxWindow* owner, const wxString& text, const wxString& caption, long style)
        : wxGenericMessageDialog(owner, text, caption, style) {}

protected:
    void AddMessageDialogDetails(wxSizer* sizer) override { sizer->Add(caption_width(), 0); }

private:
    // The caption in a title bar's bold font, with room for the bar's close button and margins.
    int caption_width() const {
        const wxFont title = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
        int width = 0, height = 0;
        GetTextExtent(GetTitle(), &width, &height, nullptr, nullptr, &title);
        return width + 4 * height;
    }
};

// The answer of wxMessageBox for the button that ended the box.
int message_box_answer(int id) {
    switch (id) {
        case wxID_OK: return wxOK;
        case wxID_YES: return wxYES;
        case wxID_NO: return wxNO;
        default: return wxCANCEL;
    }
}

}  // namespace

DialogSeams toolkit_dialogs() {
    DialogSeams seams;
    seams.message_box = [](wxWindow* owner, const std::string& text, const std::string& caption, long style) {
        MessageBox box(owner, display_text(text), display_text(caption), style);
        return message_box_answer(box.ShowModal());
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
