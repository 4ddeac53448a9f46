#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/commands.h"

namespace vantora::cli {

// The options of one subcommand, declared on CLI11, which parses them; the help text is made from
// the same declarations. Every usage error has one form: "vantora-cli NAME: PROBLEM" and the help
// text on stderr, exit status 2.
class CommandLine {
public:
    // The description and the footer are whole paragraphs of the help text, each ending in a
    // newline; the options are listed between them.
    CommandLine(std::string name, std::string description, std::string footer = {});
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // An option without a help text is shown only in the usage line. Given twice, an option's
    // last value counts.
    CLI::Option& flag(const std::string& name, bool& value, const std::string& help);
    CLI::Option& text(const std::string& name, const std::string& value_name, std::string& value,
                      const std::string& help);
    // --player SLOT, a player slot from 0 to 7.
    CLI::Option& slot(std::optional<int>& slot, const std::string& help);
    // --jobs N, a number of threads from 1 to 256.
    CLI::Option& jobs(unsigned& jobs, const std::string& help);
    // The operands, exactly one or at least one; `problem` is the usage error when they are not.
    void operand(std::string& value, const std::string& name, std::string problem);
    void operands(std::vector<std::string>& values, const std::string& name, std::string problem);

    // Parses the subcommand's arguments. Returns the exit status when the subcommand is done:
    // 0 after writing the help text to stdout, 2 after a usage error.
    std::optional<int> parse(Arguments args);

    std::string help() const;

private:
    CLI::Option& number(const std::string& name, const std::string& value_name, int low, int high,
                        std::string problem, std::function<void(int)> store, const std::string& help);
    std::string problem_of_extras() const;
    std::string problem_of_exclusion() const;
    std::string problem_of_requirement() const;
    int usage_error(std::string_view problem) const;

    std::string name_;
    std::string operand_problem_;
    // CLI11 words the failures of values its own way; a check keeps the message it gave here.
    std::string value_problem_;
    CLI::App app_;
    const CLI::Option* help_ = nullptr;
};

}  // namespace vantora::cli
