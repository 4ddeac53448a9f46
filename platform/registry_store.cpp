#include "platform/registry_store.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/atomic_file.h"

namespace vantora {

namespace {

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A quoted text at the front of `rest`, in which only a backslash and a quote are escaped (by a
// backslash); on success `rest` is moved past the closing quote.
std::optional<std::string> take_quoted(std::string_view& rest)
{
    if (rest.empty() || rest.front() != '"')
        return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
            rest.remove_prefix(i + 1);
            return text;
        }
        if (c == '\\') {
            if (i + 1 == rest.size() || (rest[i + 1] != '\\' && rest[i + 1] != '"'))
                return std::nullopt;
            text += rest[++i];
            continue;
        }
        text += c;
    }
    return std::nullopt;
}

std::string quote_text(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Exactly the eight digits of the export format: a line cut short must not read as a smaller number.
std::optional<std::uint32_t> parse_hex_dword(std::string_view digits)
{
    if (digits.size() != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const char f = ascii_lower(c);
        std::uint32_t digit = 0;
        if (f >= '0' && f <= '9')
            digit = static_cast<std::uint32_t>(f - '0');
        else if (f >= 'a' && f <= 'f')
            digit = static_cast<std::uint32_t>(f - 'a' + 10);
        else
            return std::nullopt;
        value = value << 4 | digit;
    }
    return value;
}

// "name"=<value> or @=<value>. A line whose name cannot be read is unreadable; a readable name
// with a value that is neither a whole quoted text nor dword:<8 hex digits> is of another type.
RegistryValue parse_value_line(std::string_view line)
{
    RegistryValue value;
    value.line = std::string(line);
    std::string_view rest = trim(line);
    std::string name;
    if (!rest.empty() && rest.front() == '@') {
        rest.remove_prefix(1);
    } else {
        std::optional<std::string> quoted_name = take_quoted(rest);
        if (!quoted_name)
            return value;
        name = std::move(*quoted_name);
    }
    rest = trim(rest);
    if (rest.empty() || rest.front() != '=')
        return value;
    rest = trim(rest.substr(1));

    value.name = std::move(name);
    value.type = RegistryValue::Type::other;
    if (!rest.empty() && rest.front() == '"') {
        std::optional<std::string> text = take_quoted(rest);
        if (text && trim(rest).empty()) {
            value.type = RegistryValue::Type::text;
            value.text = std::move(*text);
        }
    } else if (rest.size() >= 6 && ascii_iequal(rest.substr(0, 6), "dword:")) {
        if (const std::optional<std::uint32_t> dword = parse_hex_dword(rest.substr(6))) {
            value.type = RegistryValue::Type::dword;
            value.dword = *dword;
        }
    }
    return value;
}

std::string value_line(const RegistryValue& value)
{
    const std::string name = value.name.empty() ? std::string("@") : quote_text(value.name);
    switch (value.type) {
    case RegistryValue::Type::text:
        return name + "=" + quote_text(value.text);
    case RegistryValue::Type::dword: {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(value.dword));
        return name + "=dword:" + digits;
    }
    case RegistryValue::Type::other:
    case RegistryValue::Type::unreadable:
        break;
    }
    return value.line;
}

}  // namespace

RegistryValue RegistryValue::make_text(std::string_view name, std::string_view text)
{
    RegistryValue value;
    value.type = Type::text;
    value.name = std::string(name);
    value.text = std::string(text);
    return value;
}

RegistryValue RegistryValue::make_dword(std::string_view name, std::uint32_t dword)
{
    RegistryValue value;
    value.type = Type::dword;
    value.name = std::string(name);
    value.dword = dword;
    return value;
}

const RegistryValue* RegistrySection::find(std::string_view name) const
{
    for (const RegistryValue& value : values)
        if (value.type != RegistryValue::Type::unreadable && ascii_iequal(value.name, name))
            return &value;
    return nullptr;
}

void RegistrySection::set(RegistryValue value)
{
    for (RegistryValue& present : values)
        if (present.type != RegistryValue::Type::unreadable && ascii_iequal(present.name, value.name)) {
            present = std::move(value);
            return;
        }
    values.push_back(std::move(value));
}

const RegistrySection* RegistryStore::find(std::string_view key) const
{
    for (const RegistrySection& section : sections)
        if (ascii_iequal(section.key, key))
            return &section;
    return nullptr;
}

RegistrySection& RegistryStore::section(std::string_view key)
{
    for (RegistrySection& section : sections)
        if (ascii_iequal(section.key, key))
            return section;
    sections.push_back(RegistrySection{std::string(key), {}});
    return sections.back();
}

RegistryStore RegistryStore::parse(std::string_view file_text)
{
    std::vector<std::string_view> lines;
    while (!file_text.empty()) {
        const std::size_t end = file_text.find('\n');
        std::string_view line = file_text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        file_text.remove_prefix(end == std::string_view::npos ? file_text.size() : end + 1);
    }

    RegistryStore store;
    RegistrySection* current = nullptr;
    bool header_seen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trim(lines[i]);
        if (line.empty())
            continue;
        if (!header_seen) {
            header_seen = true;
            if (line == "REGEDIT4")
                continue;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &store.section(line.substr(1, line.size() - 2));
            continue;
        }
        if (!current) {
            store.preamble.emplace_back(lines[i]);
            continue;
        }
        RegistryValue value = parse_value_line(lines[i]);
        // Binary and multi-text values may go on over lines that end in a backslash.
        if (value.type != RegistryValue::Type::text)
            while (!value.line.empty() && value.line.back() == '\\' && i + 1 < lines.size())
                value.line += "\n" + std::string(lines[++i]);
        if (value.type == RegistryValue::Type::unreadable)
            current->values.push_back(std::move(value));
        else
            current->set(std::move(value));
    }
    return store;
}

std::string RegistryStore::serialize() const
{
    std::string out = "REGEDIT4\n";
    for (const std::string& line : preamble)
        out += line + "\n";
    for (const RegistrySection& section : sections) {
        out += "\n[" + section.key + "]\n";
        for (const RegistryValue& value : section.values)
            out += value_line(value) + "\n";
    }
    out += "\n";
    return out;
}

bool registry_storable(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

std::filesystem::path registry_store_path()
{
    std::filesystem::path base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && std::filesystem::path(config).is_absolute())
        base = config;
    else if (home && std::filesystem::path(home).is_absolute())
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return base / "rodevedo" / "registry.reg";
}

std::optional<RegistryStore> read_registry_store(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return RegistryStore{};
    if (error || status.type() != std::filesystem::file_type::regular)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return RegistryStore::parse(text);
}

bool write_registry_store(const std::filesystem::path& path, const RegistryStore& store)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return replace_file_contents(path, store.serialize());
}

}  // namespace vantora
