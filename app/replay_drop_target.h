#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/dnd.h>

namespace vantora {

// The local files of a "text/uri-list" (RFC 2483: one URI a line, lines ended by CR LF or LF,
// "#" lines comments), as the file system's own bytes: "file:" URIs of no host or "localhost",
// their escapes (%XX) decoded. Other URIs, and lines with a broken escape or an escaped zero byte,
// name no file and are left out.
std::vector<std::string> dropped_file_paths(std::string_view uri_list);

// Takes files dragged onto a window from a file manager and hands on the first of them, its name
// as the file system's bytes, whatever they are.
class ReplayDropTarget : public wxFileDropTarget {
public:
    using Handler = std::function<void(const std::string& path)>;
    explicit ReplayDropTarget(Handler handler);

    // Files named in the toolkit's own text.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;
    // A drop: where the toolkit gives the list of URIs itself (GTK), its bytes are read here, as
    // the toolkit's conversion of a name to its text loses names that are not UTF-8.
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult result) override;

private:
    // The dropped data, with the bytes of the URI list where the toolkit hands them over.
    class DroppedFiles : public wxFileDataObject {
    public:
#ifdef __WXGTK__
        bool SetData(size_t size, const void* data) override;
        using wxFileDataObject::SetData;
#endif
        std::string uri_list;
    };

    Handler handler_;
    DroppedFiles* dropped_;  // owned by the drop target
};

}  // namespace vantora
