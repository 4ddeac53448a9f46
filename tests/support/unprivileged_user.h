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

private:
    bool was_root_;
};

}  // namespace vantora::test
