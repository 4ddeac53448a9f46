#include <cstdio>

#include "cli/commands.h"

namespace vantora::cli {

int run_stats(Arguments)
{
    std::fputs("vantora-cli: 'stats' is not available in this build\n", stderr);
    return 2;
}

}  // namespace vantora::cli
