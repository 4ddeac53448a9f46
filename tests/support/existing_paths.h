#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_fixtures.h"

namespace vantora::test {

// `count` (at most 65536) different paths of one existing file in `folder`, without a file of
// their own each: they go through two of 256 links that lead back to the folder. A catalogue full
// of them keeps every entry through an Update.
inline std::vector<std::string> existing_paths(const std::filesystem::path& folder, std::size_t count)
{
    write_file(folder / "x.rep", "x");
    for (int i = 0; i < 256; ++i)
        std::filesystem::create_directory_symlink(".", folder / ("l" + std::to_string(i)));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back((folder / ("l" + std::to_string(i / 256)) / ("l" + std::to_string(i % 256)) / "x.rep").string());
    return out;
}

}  // namespace vantora::test
