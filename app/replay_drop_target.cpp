/*
 * Opens the replay dropped on a window by passing its path to the handler given at construction.
 * The data object keeps the raw URI list as it arrives, and OnData decodes that list itself to get
 * the path. When no raw list was kept, the toolkit's own file list is used through OnDropFiles.
 * Either way the handler gets one path per drop, the first.
 */
#include "app/replay_drop_target.h"

#include <optional>

#include "ui/display_text.h"

namespace vantora {
namespace {

std::optional<int> hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// `prefix` is in lower case; URI schemes and host names are not case-sensitive.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

// The path of one "file:" URI: "file:///path", "file://localhost/path" or "file:/path".
std::optional<std::string> file_path(std::string_view uri) {
    if (!starts_with_ignoring_case(uri, "file:")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        // Only this machine's files can be opened.
        const std::string_view host = rest.substr(0, slash);
        // The length is compared too, because the prefix test alone would also accept a longer
        // host name that begins with "localhost".
        if (!host.empty() && !(host.size() == 9 && starts_with_ignoring_case(host, "localhost"))) return std::nullopt;
        // The slash stays, as it is the root of the path.
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Two characters must follow the percent sign; a URI cut short is refused whole.
        if (i + 2 >= rest.size()) return std::nullopt;
        const std::optional<int> high = hex_value(rest[i + 1]), low = hex_value(rest[i + 2]);
        // A zero byte is refused, since it would end the path early wherever it is used as a C
        // string.
        if (!high || !low || (*high == 0 && *low == 0)) return std::nullopt;
        // For "%20" the digits 2 and 0 give 2 * 16 + 0 = 32, a space. Bytes are put back one by
        // one, so a character of several bytes comes out whole.
        path += static_cast<char>(*high * 16 + *low);
        i += 2;
    }
    return path;
}

}  // namespace

std::vector<std::string> dropped_file_paths(std::string_view uri_list) {
    std::vector<std::string> paths;
    while (!uri_list.empty()) {
        const std::size_t end = uri_list.find('\n');
        std::string_view line = uri_list.substr(0, end);
        uri_list.remove_prefix(end == std::string_view::npos ? uri_list.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Some senders end the list with a zero byte.
        if (const std::size_t zero = line.find('\0'); zero != std::string_view::npos) line = line.substr(0, zero);
        // Lines starting with "#" are comments in a URI list.
        if (line.empty() || line.starts_with('#')) continue;
        // An entry that is not a usable local file is left out, and the ones after it still count.
        if (std::optional<std::string> path = file_path(line)) paths.push_back(std::move(*path));
    }
    return paths;
}

ReplayDropTarget::ReplayDropTarget(Handler handler) : handler_(std::move(handler)), dropped_(new DroppedFiles()) {
    // The drop target owns the data object from here on; dropped_ only points to it and must not
    // be deleted.
    SetDataObject(dropped_);
}

bool ReplayDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    if (files.empty()) return false;
    // One replay is shown at a time: of several files, the first is opened.
    handler_(text_bytes(files[0]));
    return true;
}

wxDragResult ReplayDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult result) {
    // GetData fills the list through SetData, so what an earlier drop left must go first, or it
    // could be taken for this one's.
    dropped_->uri_list.clear();
    if (!GetData()) return wxDragNone;
    if (dropped_->uri_list.empty()) return wxFileDropTarget::OnData(x, y, result);
    const std::vector<std::string> paths = dropped_file_paths(dropped_->uri_list);
    if (paths.empty()) return wxDragNone;
    handler_(paths.front());
    return result;
}

#ifdef __WXGTK__
bool ReplayDropTarget::DroppedFiles::SetData(size_t size, const void* data) {
    // Copied with its size, because the data need not end in a zero byte and is used after this
    // call returns.
    uri_list.assign(static_cast<const char*>(data), size);
    return wxFileDataObject::SetData(size, data);
}
#endif

}  // namespace vantora
