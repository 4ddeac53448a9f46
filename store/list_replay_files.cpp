#include "store/list_replay_files.h"

#include <filesystem>
#include <string_view>
#include <system_error>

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

}  // namespace

void list_replay_files(const std::string& folder, bool recurse, std::vector<std::string>& out)
{
    std::string dir = folder;
    if (!dir.empty() && dir.back() != separator)
        dir += separator;

    std::error_code error;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string full = dir + name;
        std::error_code status_error;
        const fs::file_status own = it->symlink_status(status_error);
        if (status_error)
            continue;
        if (fs::is_directory(own)) {
            if (recurse)
                list_replay_files(full, recurse, out);
            continue;
        }
        if (fs::is_symlink(own) && fs::is_directory(it->status(status_error)))
            continue;
        if (has_replay_extension(name))
            out.push_back(full);
    }
}

}  // namespace vantora
