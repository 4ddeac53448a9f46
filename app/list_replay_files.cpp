/*
 * Appends the paths of a folder's replays to the caller's list, going into subfolders when asked.
 * Directories and links to directories are sorted out first, and the rest is chosen by extension
 * alone. Recursive calls share the list, which is neither cleared nor sorted.
 */
#include "app/list_replay_files.h"

#include <filesystem>
#include <system_error>

namespace vantora {

namespace {

namespace fs = std::filesystem;

constexpr char separator = static_cast<char>(fs::path::preferred_separator);

bool has_replay_extension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension == ".rep";
}

}  // namespace

void list_replay_files(const std::string& folder, bool recurse, std::vector<std::string>& out)
{
    std::string dir = folder;
    if (!dir.empty() && dir.back() != separator)
        dir += separator;

    std::error_code error;
    // An empty folder means the working folder, and its paths then stay bare names. A folder that
    // cannot be read adds nothing.
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string full = dir + name;
        std::error_code status_error;
        const fs::file_status own = it->symlink_status(status_error);
        if (status_error)
            continue;
        if (fs::is_directory(own)) {
            if (recurse && name != "." && name != "..")
                list_replay_files(full, recurse, out);
            continue;
        }
        // Links to directories are never entered, so a link to a parent folder cannot make the
        // recursion endless.
        if (fs::is_symlink(own) && fs::is_directory(it->status(status_error)))
            continue;
        if (has_replay_extension(name))
            out.push_back(full);
    }
}

}  // namespace vantora
