#include <cstdio>

#include "cli/commands.h"

namespace vantora::cli {

int run_summary(Arguments)
{
    std::fputs("vantora-cli: 'summary' is not available in this build\n", stderr);
    return 2;
}

}  // namespace vantora::cli
