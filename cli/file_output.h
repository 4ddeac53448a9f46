#pragma once

#include <string>

namespace vantora::cli {

// What a subcommand writes for one of its files, made on a worker thread and written in the order
// of the files.
struct FileOutput {
    std::string err;  // written before out, as when each file was written as soon as it was read
    std::string out;
    bool failed = false;
};

}  // namespace vantora::cli
