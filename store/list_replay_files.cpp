#include "store/list_replay_files.h"

#include <filesystem>
#include <string_view>

#include "platform/ascii_case.h"

namespace vantora {

namespace {

namespace fs = std::filesystem;

constexpr char separator = static_cast<char>(fs::path::preferred_separator);

bool has_replay_extension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && ascii_iequal(name.substr(dot), ".rep");
}

void list_folder(const std::string& folder, bool recurse, std::vector<std::string>& out,
                 std::vector<UnreadableFolder>* unreadable)
{
    std::string dir = folder;
    if (!dir.empty() && dir.back() != separator)
        dir += separator;

    std::error_code error;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // The listing gives each entry's own type on most file systems, so that only links (and
        // entries of unknown type) cost a look at the file itself. An entry that is gone by then
        // is skipped.
        const fs::directory_entry& entry = *it;
        std::error_code type_error;
        const bool link = entry.is_symlink(type_error);
        if (type_error)
            continue;
        const std::string name = entry.path().filename().string();
        if (!link && entry.is_directory(type_error)) {
            if (recurse)
                list_folder(dir + name, recurse, out, unreadable);
        } else if (has_replay_extension(name) && entry.is_regular_file(type_error)) {
            // Anything else (a pipe, a device, a link to a folder) is no replay, and a pipe's read
            // would wait for ever.
            out.push_back(dir + name);
        }
    }
    if (error && unreadable != nullptr)
        unreadable->push_back({folder.empty() ? "." : folder, error});
}

}  // namespace

std::string absolute_folder(const std::string& folder)
{
    const fs::path given(folder);
    if (given.is_absolute())
        return folder;
    std::error_code error;
    fs::path absolute = fs::current_path(error);
    if (error)
        return folder;
    for (const fs::path& part : given)
        if (part != ".")
            absolute /= part;
    return absolute.string();
}

void list_replay_files(const std::string& folder, bool recurse, std::vector<std::string>& out)
{
    list_folder(folder, recurse, out, nullptr);
}

void list_replay_files(const std::string& folder, bool recurse, std::vector<std::string>& out,
                       std::vector<UnreadableFolder>& unreadable)
{
    list_folder(folder, recurse, out, &unreadable);
}

}  // namespace vantora
