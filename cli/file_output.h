#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/map_in_order.h"
#include "cli/replay_file.h"

namespace vantora::cli {

// What a subcommand writes for one of its files, made on a worker thread and written in the order
// of the files.
struct FileOutput {
    std::string err;  // written before out, as when each file was written as soon as it was read
    std::string out;
    bool failed = false;
};

// Opens and analyses the replay at `path` for its output; false when it cannot be read, the output
// then holding the failure.
inline bool open_replay_for(const std::string& path, Replay& replay, FileOutput& output)
{
    const std::string error = open_replay(path, replay);
    if (error.empty())
        return true;
    output.err = failure_line(path, error);
    output.failed = true;
    return false;
}

// Makes the output of every path with make(path) on up to `jobs` threads and writes them in the
// order of the paths: each one's err, then its out, which for a file that did not fail follows
// separator(first), where first says whether no file before it succeeded. Returns the exit
// status: 1 when a file failed.
template <typename Make, typename Separator>
int write_in_order(const std::vector<std::string>& paths, unsigned jobs, Make make, Separator separator)
{
    int status = 0;
    bool first = true;
    map_in_order(
        paths.size(), jobs, OrderedWindow{}, [&](std::size_t i) { return make(paths[i]); },
        [&](std::size_t, const FileOutput& output) {
            write_stderr(output.err);
            if (output.failed) {
                status = 1;
            } else {
                write_stdout(separator(first));
                first = false;
            }
            write_stdout(output.out);
        },
        [](const FileOutput& output) { return output.err.size() + output.out.size(); });
    return status;
}

}  // namespace vantora::cli
