#include "ui/resources.h"

#include <string>
#include <string_view>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xrc/xmlres.h>

#include "ui/embedded_files.h"

namespace vantora {
namespace {

// The embedded files live in the toolkit's memory file system under this folder, so that a
// template finds its pictures by their plain names.
constexpr std::string_view folder = "vantora/";

const EmbeddedFile* find_file(const std::string& name) {
    for (const EmbeddedFile& file : embedded_files()) {
        if (name == file.name) return &file;
    }
    return nullptr;
}

wxImage load_image(const EmbeddedFile& file, wxBitmapType type, int index = -1) {
    wxMemoryInputStream stream(file.data, file.size);
    wxImage image;
    // wxLogNull: a damaged picture gives an invalid image, not a message box.
    wxLogNull quiet;
    image.LoadFile(stream, type, index);
    return image;
}

}  // namespace

bool load_resources() {
    const wxString in_memory(folder.data(), folder.size());
    const wxString root = "memory:" + in_memory;
    if (!wxFileSystem::HasHandlerForPath(root)) wxFileSystem::AddHandler(new wxMemoryFSHandler());
    if (wxImage::FindHandler(wxBITMAP_TYPE_ICO) == nullptr) wxImage::AddHandler(new wxICOHandler());
    for (const EmbeddedFile& file : embedded_files()) {
        wxMemoryFSHandler::AddFile(in_memory + file.name, file.data, file.size);
    }
    bool loaded = true;
    for (const EmbeddedFile& file : embedded_files()) {
        const std::string_view name = file.name;
        if (name.ends_with(".xrc")) {
            loaded = wxXmlResource::Get()->Load(root + file.name) && loaded;
        }
    }
    return loaded;
}

wxWindow* load_dialog_template(int dialog_id, wxWindow* parent) {
    // Loading quietly: a missing template is a failed creation, not a message box.
    wxLogNull quiet;
    wxObject* loaded = wxXmlResource::Get()->LoadObject(parent, wxString::Format("%d", dialog_id), wxString());
    auto* dialog = dynamic_cast<wxWindow*>(loaded);
    if (dialog == nullptr) return nullptr;
    // A drop-down list's height in a template is that of its open list; closed, the box has the
    // toolkit's own height, which it does not take by itself.
    for (wxWindow* child : dialog->GetChildren()) {
        if (dynamic_cast<wxChoice*>(child) != nullptr) {
            // The template's size is also the box's minimum, which the toolkit's height must not meet.
            const int width = child->GetSize().x;
            child->SetMinSize(wxDefaultSize);
            child->InvalidateBestSize();
            child->SetSize(wxSize(width, child->GetBestSize().y));
        } else if (dynamic_cast<wxCheckBox*>(child) != nullptr) {
            // A check box lower than the toolkit's tick mark is drawn clipped, with a complaint: it
            // grows to the toolkit's height about the template's middle.
            const wxRect box = child->GetRect();
            child->SetMinSize(wxDefaultSize);
            child->InvalidateBestSize();
            const int height = child->GetBestSize().y;
            if (height > box.height) {
                child->SetSize(wxRect(box.x, box.y - (height - box.height) / 2, box.width, height));
            }
        }
    }
    return dialog;
}

wxBitmap resource_bitmap(int id) {
    const EmbeddedFile* file = find_file(std::to_string(id) + ".bmp");
    if (file == nullptr) return {};
    const wxImage image = load_image(*file, wxBITMAP_TYPE_BMP);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxIconBundle resource_icons(int id) {
    wxIconBundle icons;
    const EmbeddedFile* file = find_file(std::to_string(id) + ".ico");
    if (file == nullptr) return icons;
    wxMemoryInputStream stream(file->data, file->size);
    const int count = wxImage::GetImageCount(stream, wxBITMAP_TYPE_ICO);
    for (int index = 0; index < count; ++index) {
        const wxImage image = load_image(*file, wxBITMAP_TYPE_ICO, index);
        if (!image.IsOk()) continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    }
    return icons;
}

}  // namespace vantora
