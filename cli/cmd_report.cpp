#include <cstdio>

#include "cli/commands.h"

namespace vantora::cli {

int run_report(Arguments)
{
    std::fputs("vantora-cli: 'report' is not available in this build\n", stderr);
    return 2;
}

}  // namespace vantora::cli
