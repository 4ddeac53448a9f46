#include <cstdio>

#include "cli/commands.h"

namespace vantora::cli {

int run_scan(Arguments)
{
    std::fputs("vantora-cli: 'scan' is not available in this build\n", stderr);
    return 2;
}

}  // namespace vantora::cli
