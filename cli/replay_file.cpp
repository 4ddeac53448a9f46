#include "cli/replay_file.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <new>

namespace vantora::cli {

namespace {

// The window of the local rates that the program's opening flow uses.
constexpr std::uint32_t local_rate_window_seconds = 60;

}  // namespace

bool ParsedArguments::has(std::string_view name) const
{
    return value(name).has_value();
}

std::optional<std::string_view> ParsedArguments::value(std::string_view name) const
{
    std::optional<std::string_view> found;
    for (const auto& option : options)
        if (option.first == name)
            found = option.second;
    return found;
}

std::optional<ParsedArguments> parse_arguments(Arguments args, std::span<const Option> accepted,
                                               std::string& problem)
{
    ParsedArguments parsed;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        const Option* known = nullptr;
        for (const Option& candidate : accepted)
            if (candidate.name == arg)
                known = &candidate;
        if (known == nullptr) {
            problem = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        }
        std::string_view value;
        if (known->takes_value) {
            if (i + 1 == args.size()) {
                problem = "option '" + std::string(arg) + "' needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        parsed.options.emplace_back(known->name, value);
    }
    return parsed;
}

std::optional<ParsedArguments> parse_command_line(const CommandLine& command, Arguments args, int& status)
{
    std::string problem;
    auto parsed = parse_arguments(args, command.options, problem);
    if (!parsed) {
        status = usage_error(command, problem);
        return std::nullopt;
    }
    if (parsed->help) {
        write_stdout(command.usage);
        status = 0;
        return std::nullopt;
    }
    return parsed;
}

int usage_error(const CommandLine& command, std::string_view problem)
{
    std::fprintf(stderr, "vantora-cli %.*s: %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                 static_cast<int>(problem.size()), problem.data());
    std::fwrite(command.usage.data(), 1, command.usage.size(), stderr);
    return 2;
}

std::optional<int> parse_number(std::string_view text, int low, int high)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || number < low || number > high)
        return std::nullopt;
    return number;
}

std::string load_replay(const std::string& path, Replay& replay)
{
    // A file that cannot be opened leaves the stream failed, which the load reports itself.
    std::ifstream file(path, std::ios::binary);
    try {
        replay.load(file);
        return {};
    } catch (const Replay::E& error) {
        return error.message();
    }
}

std::string open_replay(const std::string& path, Replay& replay)
{
    try {
        if (std::string error = load_replay(path, replay); !error.empty())
            return error;
        replay.analyse_actions();
        replay.compute_local_rates(local_rate_window_seconds);
        return {};
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    }
}

void report_failure(std::string_view path, std::string_view message)
{
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(path.size()), path.data(),
                 static_cast<int>(message.size()), message.data());
}

bool open_replay_or_report(const std::string& path, Replay& replay)
{
    const std::string error = open_replay(path, replay);
    if (!error.empty())
        report_failure(path, error);
    return error.empty();
}

std::string json_line(const nlohmann::ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void write_stdout(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace vantora::cli
