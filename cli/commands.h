#pragma once

#include <span>
#include <string_view>

namespace vantora::cli {

// Each subcommand takes the arguments after its name and returns the process exit status:
// 0 success, 1 a file failed, 2 bad usage.
using Arguments = std::span<const std::string_view>;

int run_info(Arguments args);
int run_report(Arguments args);
int run_summary(Arguments args);
int run_actions(Arguments args);
int run_stats(Arguments args);
int run_scan(Arguments args);
int run_chat(Arguments args);
int run_library(Arguments args);

}  // namespace vantora::cli
