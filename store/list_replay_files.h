#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace vantora {

// A folder that a walk could not list (whole or in part), with the system's reason.
struct UnreadableFolder {
    std::string path;
    std::error_code reason;

    friend bool operator==(const UnreadableFolder&, const UnreadableFolder&) = default;
};

// The folder of a scan as an absolute path, so that the listed paths open from any working folder.
// An absolute folder stays as given; a relative one goes after the current folder, leaving out its
// "." parts (".." parts stay: a link may lie before them).
std::string absolute_folder(const std::string& folder);

// Appends to `out` the replay files (last extension ".rep" in any letter case) of `folder`, in
// the order the system lists them, as `folder` + separator + name. With `recurse`, a sub-folder's
// files are appended at the point where its name is met. Only regular files are listed, and a
// symbolic link counts as what it leads to, but links to folders are not followed (a link loop
// would never end). A folder that is missing or cannot be read adds nothing; an empty `folder` is
// the current folder.
void list_replay_files(const std::string& folder, bool recurse, std::vector<std::string>& out);

// The same, also appending to `unreadable` each folder whose listing failed, in the order met.
void list_replay_files(const std::string& folder, bool recurse, std::vector<std::string>& out,
                       std::vector<UnreadableFolder>& unreadable);

}  // namespace vantora
