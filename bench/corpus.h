#pragma once

// The classic and the newer replays, read once into memory, the folders they are found in, and a
// stream over bytes in memory, shared by the benchmarks so that the figures they are compared by
// come from the same inputs.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <streambuf>
#include <string>
#include <vector>

namespace vantora::bench {

inline std::filesystem::path corpus_folder(const char* name)
{
    return std::filesystem::path(VANTORA_REPLAYS_DIR) / name;
}

// The files of one folder of the corpus, in path order; none without it.
inline std::vector<std::filesystem::path> corpus_paths(const char* name)
{
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(corpus_folder(name), error))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// What `walk` finds in one folder of the corpus; nothing without the folder.
template <typename Walk>
auto walk_corpus(const char* name, Walk walk)
{
    const std::filesystem::path folder = corpus_folder(name);
    return std::filesystem::is_directory(folder) ? walk(folder) : decltype(walk(folder)){};
}

// The file bytes of every replay of one folder of the corpus, in path order; empty without it.
inline std::vector<std::string> corpus_files(const char* name)
{
    std::vector<std::string> bytes;
    for (const auto& path : corpus_paths(name)) {
        std::ifstream in(path, std::ios::binary);
        bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

// The classic replays and the newer ones.
inline const std::vector<std::string>& legacy_files()
{
    static const std::vector<std::string> files = corpus_files("legacy");
    return files;
}

inline const std::vector<std::string>& modern_files()
{
    static const std::vector<std::string> files = corpus_files("modern");
    return files;
}

// A read-only stream buffer over bytes held in memory, so that no copy of the file is timed.
class MemoryBuffer : public std::streambuf {
public:
    explicit MemoryBuffer(const std::string& bytes)
    {
        char* begin = const_cast<char*>(bytes.data());  // only ever read
        setg(begin, begin, begin + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        const off_type base = direction == std::ios_base::beg   ? 0
                              : direction == std::ios_base::cur ? gptr() - eback()
                                                                : egptr() - eback();
        const off_type target = base + offset;
        if (target < 0 || target > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + target, egptr());
        return pos_type(target);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }
};

}  // namespace vantora::bench
