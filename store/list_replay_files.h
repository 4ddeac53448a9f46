#pragma once

#include <string>
#include <vector>

namespace vantora {

// Appends to `out` the replay files (last extension ".rep" in any letter case) of `folder`, in
// the order the system lists them, as `folder` + separator + name. With `recurse`, a sub-folder's
// files are appended at the point where its name is met. Symbolic links to folders are not
// followed (a link loop would never end). A folder that is missing or cannot be read adds nothing;
// an empty `folder` is the current folder.
void list_replay_files(const std::string& folder, bool recurse, std::vector<std::string>& out);

}  // namespace vantora
