/*
 * Turns REGEDIT4 text into sections of values and back. parse() cuts the text into lines, has
 * parse_value_line decode them and sorts the results into sections; serialize() goes the other way
 * through append_value_line. A value that cannot be decoded carries its source line, which is put
 * out verbatim. Sections and values stay in order, each list with an index from name to position,
 * so an entry must not move once it is indexed.
 */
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
    // Starts past the opening quote. In "C:\\dir" the first stop is at 3: C: is appended, then the
    // escaped backslash at 4, and the search goes on from 5 to the closing quote at 8, giving
    // C:\dir.
    for (std::size_t from = 1;;) {
        const std::size_t special = rest.find_first_of("\"\\", from);
        if (special == std::string_view::npos)
            return std::nullopt;
        text.append(rest.substr(from, special - from));
        if (rest[special] == '"') {
            rest.remove_prefix(special + 1);
            return text;
        }
        // Another escape, or a backslash at the very end, refuses the whole text, so that the
        // caller keeps the line as found instead of altering it.
        if (special + 1 == rest.size() || (rest[special + 1] != '\\' && rest[special + 1] != '"'))
            return std::nullopt;
        text += rest[special + 1];
        from = special + 2;
    }
}

void append_quoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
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
        // Eight digits of four bits fill the 32 exactly, so no digit is shifted out: the end of
        // 000000ff gives 15, then 15 << 4 | 15 = 255.
        value = value << 4 | digit;
    }
    return value;
}

// "name"=<value> or @=<value>. A line whose name cannot be read is unreadable; a readable name
// with a value that is neither a whole quoted text nor dword:<8 hex digits> is of another type.
// Only those two keep their line, to be written back as found.
RegistryValue parse_value_line(std::string_view line)
{
    RegistryValue value;
    std::string_view rest = trim(line);
    std::string name;
    if (!rest.empty() && rest.front() == '@') {
        // The name stays empty, which append_value_line turns back into @.
        rest.remove_prefix(1);
    } else {
        std::optional<std::string> quoted_name = take_quoted(rest);
        if (!quoted_name) {
            value.line = std::string(line);
            return value;
        }
        name = std::move(*quoted_name);
    }
    rest = trim(rest);
    if (rest.empty() || rest.front() != '=') {
        value.line = std::string(line);
        return value;
    }
    rest = trim(rest.substr(1));

    value.name = std::move(name);
    // Stands until a value is read whole, so a bad escape, text after the closing quote or a wrong
    // digit count ends in keeping the line.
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
    if (value.type == RegistryValue::Type::other)
        value.line = std::string(line);
    return value;
}

void append_value_line(std::string& out, const RegistryValue& value)
{
    if (value.type == RegistryValue::Type::other || value.type == RegistryValue::Type::unreadable) {
        out += value.line;
        return;
    }
    if (value.name.empty())
        out += '@';
    else
        append_quoted(out, value.name);
    if (value.type == RegistryValue::Type::text) {
        out += '=';
        append_quoted(out, value.text);
        return;
    }
    // Eight digits and the terminating zero. The padding matters, since parse_hex_dword refuses
    // other lengths: 255 must become 000000ff.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(value.dword));
    out += "=dword:";
    out += digits;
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
    const std::optional<std::size_t> found =
        index_.find(name, [this](std::size_t i) -> std::string_view { return values_[i].name; });
    return found ? &values_[*found] : nullptr;
}

void RegistrySection::set(RegistryValue value)
{
    // Unreadable lines have no name to tell them apart, so they skip the index and are appended;
    // indexed, each would replace the one before.
    if (value.type != RegistryValue::Type::unreadable) {
        if (const std::optional<std::size_t> found =
                index_.find(value.name, [this](std::size_t i) -> std::string_view { return values_[i].name; })) {
            // The new value takes the old one's position, so the file keeps its order and a name
            // given twice keeps its last value. The index needs no change: the two names differ in
            // letter case at most and hash alike.
            values_[*found] = std::move(value);
            return;
        }
        index_.insert(value.name, values_.size());
    }
    values_.push_back(std::move(value));
}

const RegistrySection* RegistryStore::find(std::string_view key) const
{
    const std::optional<std::size_t> found =
        index_.find(key, [this](std::size_t i) -> std::string_view { return sections_[i].key(); });
    return found ? &sections_[*found] : nullptr;
}

RegistrySection& RegistryStore::section(std::string_view key)
{
    if (const std::optional<std::size_t> found =
            index_.find(key, [this](std::size_t i) -> std::string_view { return sections_[i].key(); }))
        return sections_[*found];
    index_.insert(key, sections_.size());
    return sections_.emplace_back(std::string(key));
}

// The lines are views into file_text, but what the store keeps is copied, so the text may go
// afterwards. With only_key set the other sections are left out, so such a store must not be
// written back over the file.
RegistryStore RegistryStore::parse(std::string_view file_text, std::optional<std::string_view> only_key)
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
    bool in_section = false;
    bool header_seen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trim(lines[i]);
        if (line.empty())
            continue;
        // Only the first line that is not blank can be the header. Anything else there is handled
        // like a later line, and serialize() still writes a header.
        if (!header_seen) {
            header_seen = true;
            if (line == "REGEDIT4")
                continue;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view key = line.substr(1, line.size() - 2);
            in_section = true;
            // Headers that repeat a key, even in other letter case, share one section. Null while
            // in_section is set marks a section to skip. The pointer is set afresh at each header,
            // so none is used after a later section was added.
            current = !only_key || ascii_iequal(key, *only_key) ? &store.section(key) : nullptr;
            continue;
        }
        if (!in_section) {
            store.preamble.emplace_back(lines[i]);
            continue;
        }
        // Binary and multi-text values may go on over lines that end in a backslash.
        if (!current) {
            if (lines[i].back() == '\\' && parse_value_line(lines[i]).type != RegistryValue::Type::text)
                while (lines[i].back() == '\\' && i + 1 < lines.size())
                    ++i;
            continue;
        }
        RegistryValue value = parse_value_line(lines[i]);
        if (value.type != RegistryValue::Type::text)
            while (!value.line.empty() && value.line.back() == '\\' && i + 1 < lines.size())
                value.line += "\n" + std::string(lines[++i]);
        current->set(std::move(value));
    }
    return store;
}

std::string RegistryStore::serialize() const
{
    std::string out = "REGEDIT4\n";
    for (const std::string& line : preamble) {
        out += line;
        out += '\n';
    }
    for (const RegistrySection& section : sections_) {
        out += "\n[";
        out += section.key();
        out += "]\n";
        for (const RegistryValue& value : section.values()) {
            append_value_line(out, value);
            out += '\n';
        }
    }
    out += '\n';
    return out;
}

// Quoting escapes only backslashes and quotes, and parse() splits at line breaks before it looks
// at quotes, so a line feed inside a text would cut its value in two.
bool registry_storable(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

std::filesystem::path registry_store_path()
{
    std::filesystem::path base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // An empty or relative variable is passed over. With only HOME=/home/user set, the result is
    // /home/user/.config/rodevedo/registry.reg.
    if (config && std::filesystem::path(config).is_absolute())
        base = config;
    else if (home && std::filesystem::path(home).is_absolute())
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return base / "rodevedo" / "registry.reg";
}

std::optional<RegistryStore> read_registry_store(const std::filesystem::path& path,
                                                std::optional<std::string_view> only_key)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Tested before error, which may be set for a missing file too. The empty store lets a first
    // save create the file, while nullopt makes RegistryKey give up rather than replace a file it
    // could not read.
    if (status.type() == std::filesystem::file_type::not_found)
        return RegistryStore{};
    if (error || status.type() != std::filesystem::file_type::regular)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Read in one piece of the file's size; a file that grows meanwhile is read to its end.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::string text(error ? 0 : static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrank gives fewer bytes than asked for; without this cut the rest would stay in
    // the text as zeros. Such a short read does not set bad().
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return RegistryStore::parse(text, only_key);
}

FileReplaceResult write_registry_store(const std::filesystem::path& path, const RegistryStore& store)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return replace_file_contents(path, store.serialize());
}

}  // namespace vantora
