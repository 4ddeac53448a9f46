/*
 * Finds the per-user data folder from the environment and tests a folder by creating a file in it.
 * Neither function creates a folder, so a missing one counts as not writable.
 */
#include "platform/data_folder.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace vantora {

std::filesystem::path user_data_folder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Relative values are ignored, as the base directory rules ask.
    if (data && std::filesystem::path(data).is_absolute())
        return std::filesystem::path(data) / "rodevedo";
    if (home && std::filesystem::path(home).is_absolute())
        return std::filesystem::path(home) / ".local" / "share" / "rodevedo";
    return {};
}

bool folder_writable(const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    std::string pattern = (folder / ".vantora-write-XXXXXX").string();
    // mkstemp writes the chosen name over the X's, so it gets a writable copy with its own
    // terminator.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.data());
    return true;
}

}  // namespace vantora
