/*
 * Replaces a file by writing a temporary sibling and renaming it over the target, so that a reader
 * finds either the old content or the new. Mode, bytes and fsync come before the rename, the
 * folder's sync after it. Once the temporary file exists, a failure removes it and returns the
 * errno value of the first step that failed.
 */
#include "platform/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantora {

namespace {

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part of the bytes; the next round sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// After the rename the new name lives in the folder's own data; without this a power loss can
// bring back the old file or none.
void sync_folder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

FileReplaceResult failure(int error)
{
    return {FileReplaceResult::Outcome::failed, std::error_code(error, std::generic_category())};
}

}  // namespace

std::string FileReplaceResult::reason() const
{
    switch (outcome) {
    case Outcome::replaced:
        return {};
    case Outcome::read_only:
        return "the file is read-only";
    case Outcome::failed:
        break;
    }
    return error.message();
}

bool file_is_read_only(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    // ENOENT here means that the file vanished after the stat, so nothing is left to protect.
    if (::access(path.c_str(), W_OK) != 0)
        return errno != ENOENT;
    // Root passes the access check whatever the mode bits say, so they are read here: 0444 counts
    // as read-only, 0644 does not.
    return ::geteuid() == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

FileReplaceResult replace_file_contents(const std::filesystem::path& path, std::string_view bytes)
{
    if (file_is_read_only(path))
        return {FileReplaceResult::Outcome::read_only, {}};
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // The same folder keeps both names on one file system, which rename needs.
    std::string name = (folder / (path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return failure(errno);

    struct stat previous {};
    const mode_t mode = ::stat(path.c_str(), &previous) == 0 ? (previous.st_mode & 07777) : 0644;
    // The first step that fails gives the reason.
    int error = 0;
    // mkstemp creates the file with mode 0600, so the wanted mode is set explicitly.
    if (::fchmod(fd, mode) != 0 || !write_all(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(name.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(name.c_str());
        return failure(error);
    }
    sync_folder(folder);
    return {FileReplaceResult::Outcome::replaced, {}};
}

}  // namespace vantora
