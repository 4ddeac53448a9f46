#include <cstdio>

#include "cli/commands.h"

namespace vantora::cli {

int run_actions(Arguments)
{
    std::fputs("vantora-cli: 'actions' is not available in this build\n", stderr);
    return 2;
}

}  // namespace vantora::cli
