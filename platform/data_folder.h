#pragma once

#include <filesystem>

namespace vantora {

// The program's folder for its per-user data: $XDG_DATA_HOME/rodevedo, or ~/.local/share/rodevedo;
// empty when neither XDG_DATA_HOME nor HOME gives an absolute folder.
std::filesystem::path user_data_folder();

// Whether a new file can be made in `folder` at this moment. It is found out by making (and
// removing) one, since mode bits say nothing for root or on a read-only mount.
bool folder_writable(const std::filesystem::path& folder);

}  // namespace vantora
