#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <stdexcept>

namespace vantora::test {

// While the object lives, the process acts as an ordinary user, so that a folder without read
// permission cannot be read: root reads every folder whatever its mode. Run as another user the
// object changes nothing. Root's test folders must let others in (mode 0755) for the files to be
// reached at all.
class UnprivilegedUser {
public:
    static constexpr uid_t nobody = 65534;

    UnprivilegedUser() : was_root_(::geteuid() == 0)
    {
        if (was_root_ && (::setegid(nobody) != 0 || ::seteuid(nobody) != 0))
            throw std::runtime_error("cannot act as an ordinary user");
    }
    ~UnprivilegedUser()
    {
        if (was_root_ && (::seteuid(0) != 0 || ::setegid(0) != 0))
            std::terminate();
    }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // Lets everyone into `folder` and every folder inside it (mode 0755).
    static void open_to_everyone(const std::filesystem::path& folder)
    {
        namespace fs = std::filesystem;
        const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(folder, open);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_directory() && !entry.is_symlink())
                fs::permissions(entry.path(), open);
    }

    // True when an ordinary user can pass through every folder above `path` to reach it: a tree
    // checked out below a private folder (root's home, a 0700 chroot) cannot be reached, and tests
    // that need an ordinary user there skip, saying so.
    static bool can_reach(const std::filesystem::path& path)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path absolute = fs::absolute(path, error);
        if (error)
            return false;
        for (fs::path folder = absolute.parent_path();; folder = folder.parent_path()) {
            const fs::file_status status = fs::status(folder, error);
            if (error || (status.permissions() & fs::perms::others_exec) == fs::perms::none)
                return false;
            if (folder == folder.root_path())
                return true;
        }
    }

private:
    bool was_root_;
};

}  // namespace vantora::test
