#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "cli/replay_file.h"

namespace vantora::cli {

namespace {

// A whole decimal number from low to high, with nothing before or after it.
bool is_number(std::string_view text, int low, int high)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() && number >= low && number <= high;
}

bool looks_like_option(std::string_view argument)
{
    return argument.size() >= 2 && argument[0] == '-';
}

// The option as the usage line and the option list show it: its name, then its value's name.
std::string term_of(const CLI::Option& option)
{
    const std::string value = option.get_type_name();
    return value.empty() ? option.get_name() : option.get_name() + " " + value;
}

}  // namespace

CommandLine::CommandLine(std::string name, std::string description, std::string footer)
    : name_(std::move(name)), app_(std::move(description), "vantora-cli " + name_)
{
    app_.footer(std::move(footer));
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Help is answered as soon as it is seen, before the values given with it are checked.
    app_.set_help_flag();
    CLI::Option* help = app_.add_flag_callback("-h,--help", [] { throw CLI::CallForHelp(); });
    help->trigger_on_parse();
    help_ = help;
}

CLI::Option& CommandLine::flag(const std::string& name, bool& value, const std::string& help)
{
    return *app_.add_flag(name, value, help);
}

CLI::Option& CommandLine::text(const std::string& name, const std::string& value_name, std::string& value,
                               const std::string& help)
{
    return *app_.add_option(name, value, help)->type_name(value_name);
}

CLI::Option& CommandLine::number(const std::string& name, const std::string& value_name, int low, int high,
                                 std::string problem, std::function<void(int)> store, const std::string& help)
{
    CLI::Option* option = app_.add_option_function<int>(name, std::move(store), help);
    option->type_name(value_name);
    option->check(CLI::Validator(
        [this, low, high, problem = std::move(problem)](const std::string& value) {
            if (is_number(value, low, high))
                return std::string();
            value_problem_ = problem;
            return problem;
        },
        ""));
    return *option;
}

CLI::Option& CommandLine::slot(std::optional<int>& slot, const std::string& help)
{
    return number("--player", "SLOT", 0, 7, "SLOT must be a player slot from 0 to 7",
                  [&slot](int value) { slot = value; }, help);
}

CLI::Option& CommandLine::jobs(unsigned& jobs, const std::string& help)
{
    return number("--jobs", "N", 1, 256, "--jobs takes a number from 1 to 256",
                  [&jobs](int value) { jobs = static_cast<unsigned>(value); }, help);
}

void CommandLine::operand(std::string& value, const std::string& name, std::string problem)
{
    app_.add_option(name, value)->required();
    operand_problem_ = std::move(problem);
}

void CommandLine::operands(std::vector<std::string>& values, const std::string& name, std::string problem)
{
    app_.add_option(name, values)->required();
    operand_problem_ = std::move(problem);
}

std::optional<int> CommandLine::parse(Arguments args)
{
    // CLI11 takes the arguments from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app_.parse(reversed);
        return std::nullopt;
    } catch (const CLI::CallForHelp&) {
        write_stdout(help());
        return 0;
    } catch (const CLI::ExtrasError&) {
        return usage_error(problem_of_extras());
    } catch (const CLI::ArgumentMismatch&) {
        // Every option takes the argument after it as its value, so only the last can lack one.
        return usage_error("option '" + std::string(args.back()) + "' needs a value");
    } catch (const CLI::ExcludesError&) {
        return usage_error(problem_of_exclusion());
    } catch (const CLI::RequiredError&) {
        return usage_error(problem_of_requirement());
    } catch (const CLI::ParseError& error) {
        return usage_error(value_problem_.empty() ? error.what() : value_problem_);
    }
}

std::string CommandLine::problem_of_extras() const
{
    for (const std::string& extra : app_.remaining())
        if (looks_like_option(extra))
            return "unknown option '" + extra + "'";
    return operand_problem_;
}

// The first pair given together, in the order the options are declared.
std::string CommandLine::problem_of_exclusion() const
{
    for (const CLI::Option* option : app_.get_options())
        for (const CLI::Option* other : option->get_excludes())
            if (option->count() > 0 && other->count() > 0)
                return option->get_name() + " and " + other->get_name() + " exclude each other";
    return {};
}

// The first one missing, in the order the options are declared, as CLI11 checks them.
std::string CommandLine::problem_of_requirement() const
{
    for (const CLI::Option* option : app_.get_options())
        if (option->get_required() && option->count() == 0)
            return option->get_positional() ? operand_problem_ : term_of(*option) + " is required";
    return {};
}

int CommandLine::usage_error(std::string_view problem) const
{
    std::fprintf(stderr, "vantora-cli %s: %.*s\n", name_.c_str(), static_cast<int>(problem.size()), problem.data());
    const std::string text = help();
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
}

// The usage line, with exclusive options as one choice and optional ones in brackets, the
// description, the options that have a help text and the footer.
std::string CommandLine::help() const
{
    std::string usage = "usage: vantora-cli " + name_;
    std::string operands;
    std::vector<const CLI::Option*> listed;
    std::vector<const CLI::Option*> in_usage;
    for (const CLI::Option* option : app_.get_options()) {
        if (option == help_)
            continue;
        if (option->get_positional()) {
            operands += " " + option->get_name() + (option->get_items_expected_max() > 1 ? "..." : "");
            continue;
        }
        if (!option->get_description().empty())
            listed.push_back(option);
        if (std::ranges::find(in_usage, option) != in_usage.end())
            continue;
        std::string choice = term_of(*option);
        for (const CLI::Option* other : option->get_excludes()) {
            choice += " | " + term_of(*other);
            in_usage.push_back(other);
        }
        usage += option->get_required() ? " " + choice : " [" + choice + "]";
    }
    std::string text = usage + operands + "\n" + app_.get_description();

    std::size_t width = 0;
    for (const CLI::Option* option : listed)
        width = std::max(width, term_of(*option).size());
    for (const CLI::Option* option : listed) {
        const std::string term = term_of(*option);
        // A help text of several lines continues under its first line.
        const std::string indent = "\n" + std::string(width + 4, ' ');
        std::string description = option->get_description();
        for (std::size_t at = description.find('\n'); at != std::string::npos; at = description.find('\n', at + 1))
            description.replace(at, 1, indent);
        text += "  " + term + std::string(width - term.size() + 2, ' ') + description + "\n";
    }
    return text + app_.get_footer();
}

}  // namespace vantora::cli
