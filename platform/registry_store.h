#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

// One line of a key's section in the store file (or several, for a value continued with a
// trailing backslash). Texts and double words are understood; every other line is kept as found so
// that rewriting the file never loses what someone else put there.
struct RegistryValue {
    enum class Type {
        text,        // "name"="text"
        dword,       // "name"=dword:0000000a
        other,       // a named value of another type or with a damaged value: reads as absent
        unreadable,  // no value name could be read: never matched, written back unchanged
    };

    Type type = Type::unreadable;
    std::string name;  // "" is the key's default value (@)
    std::string text;
    std::uint32_t dword = 0;
    std::string line;  // other and unreadable: the line(s) as found

    static RegistryValue make_text(std::string_view name, std::string_view text);
    static RegistryValue make_dword(std::string_view name, std::uint32_t value);
};

struct RegistrySection {
    std::string key;  // the full key name, e.g. HKEY_LOCAL_MACHINE\Software\rodevedo
    std::vector<RegistryValue> values;

    // Key and value names are compared as the registry does: letter case does not count.
    const RegistryValue* find(std::string_view name) const;
    // Replaces the value of the same name where it stands, or appends it.
    void set(RegistryValue value);
};

// The whole store file in the registry editor's 8-bit export format: a first line "REGEDIT4",
// then one "[key]" section per key with its value lines.
struct RegistryStore {
    std::vector<std::string> preamble;  // lines before the first section, kept as found
    std::vector<RegistrySection> sections;

    const RegistrySection* find(std::string_view key) const;
    RegistrySection& section(std::string_view key);  // found or appended

    // Never fails: what cannot be understood is kept as unreadable lines.
    static RegistryStore parse(std::string_view file_text);
    std::string serialize() const;
};

// Texts a store line can hold; a line break would end the value in the file.
bool registry_storable(std::string_view text);

// $XDG_CONFIG_HOME/rodevedo/registry.reg, or ~/.config/rodevedo/registry.reg; empty when neither
// XDG_CONFIG_HOME nor HOME gives an absolute folder.
std::filesystem::path registry_store_path();

// The store as the file holds it: an empty store when there is no file, nothing when the file
// exists but cannot be read.
std::optional<RegistryStore> read_registry_store(const std::filesystem::path& path);

// Writes the whole store atomically; the folder is created when missing.
bool write_registry_store(const std::filesystem::path& path, const RegistryStore& store);

}  // namespace vantora
