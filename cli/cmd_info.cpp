#include <cstdio>

#include "cli/commands.h"

namespace vantora::cli {

int run_info(Arguments)
{
    std::fputs("vantora-cli: 'info' is not available in this build\n", stderr);
    return 2;
}

}  // namespace vantora::cli
