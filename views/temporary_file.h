#pragma once

#include <string>
#include <string_view>

namespace vantora {

// A file of our own in the user's temporary folder ($TMPDIR, else /tmp), named
// <prefix><six random characters><suffix>. It is created exclusively and readable and writable by
// its owner only, and stays open, so that nobody else can put a file or a link at the name
// before or after we write it. The object removes the file.
class TemporaryFile {
public:
    TemporaryFile(std::string_view prefix, std::string_view suffix);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The full path; empty when the file could not be created.
    const std::string& path() const { return path_; }

    // Makes `content` the whole content of the file. False when the file does not exist or the
    // writing failed.
    bool replace(std::string_view content);

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace vantora
