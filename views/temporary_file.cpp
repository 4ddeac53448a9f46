/*
 * Creates one uniquely named file, holds its descriptor for the object's whole life, and rewrites
 * the content through that descriptor instead of opening the path again. A negative fd_ marks a
 * failed creation: replace() then returns false and the destructor has nothing to close or remove.
 */
#include "views/temporary_file.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vantora {
namespace {

std::string temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    std::string result = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    if (result.back() != '/') result += '/';
    return result;
}

}  // namespace

TemporaryFile::TemporaryFile(std::string_view prefix, std::string_view suffix) {
    std::string name = temporary_folder();
    name += prefix;
    name += "XXXXXX";
    name += suffix;
    std::vector<char> buffer(name.begin(), name.end());
    // mkostemps writes the chosen name into the buffer, so it needs a writable, null-terminated
    // copy.
    buffer.push_back('\0');
    // Creates the file with O_EXCL and mode 0600 under a name nobody can predict.
    const int fd = mkostemps(buffer.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) return;
    fd_ = fd;
    path_.assign(buffer.data());
}

TemporaryFile::~TemporaryFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
}

bool TemporaryFile::replace(std::string_view content) {
    if (fd_ < 0) return false;
    if (::ftruncate(fd_, 0) != 0) return false;
    off_t offset = 0;
    while (static_cast<std::size_t>(offset) < content.size()) {
        const ssize_t written = ::pwrite(fd_, content.data() + offset, content.size() - static_cast<std::size_t>(offset), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than asked for, so the loop goes on from the new offset.
        offset += written;
    }
    return true;
}

}  // namespace vantora
