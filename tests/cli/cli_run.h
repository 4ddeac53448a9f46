#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vantora::test {

// What one run of vantora-cli gave.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs vantora-cli with `arguments` (already quoted for the shell), after `prefix` (a command that
// runs it, such as one that changes the user); its stderr goes through a file in `scratch`.
inline CliRun run_cli(const std::string& arguments, const std::filesystem::path& scratch, const std::string& prefix = "")
{
    const std::filesystem::path err = scratch / "stderr.txt";
    const std::string command = prefix + std::string(VANTORA_CLI) + " " + arguments + " 2>'" + err.string() + "'";
    CliRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

// The lines of a program's output, without their newlines.
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace vantora::test
