#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/name_index.h"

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

// One "[key]" section with its values in file order. Names are found through an index, so that
// reading and changing a section of any size takes time in proportion to its values.
class RegistrySection {
public:
    explicit RegistrySection(std::string key = {}) : key_(std::move(key)) {}

    // The full key name, e.g. HKEY_LOCAL_MACHINE\Software\rodevedo.
    const std::string& key() const { return key_; }
    const std::vector<RegistryValue>& values() const { return values_; }

    // Key and value names are compared as the registry does: letter case does not count.
    const RegistryValue* find(std::string_view name) const;
    // Replaces the value of the same name where it stands, or appends it; an unreadable line is
    // appended, never matched.
    void set(RegistryValue value);

private:
    std::string key_;
    std::vector<RegistryValue> values_;
    NameIndex index_;  // the readable values' names
};

// The whole store file in the registry editor's 8-bit export format: a first line "REGEDIT4",
// then one "[key]" section per key with its value lines.
class RegistryStore {
public:
    std::vector<std::string> preamble;  // lines before the first section, kept as found

    const std::vector<RegistrySection>& sections() const { return sections_; }
    const RegistrySection* find(std::string_view key) const;
    RegistrySection& section(std::string_view key);  // found or appended

    // Never fails: what cannot be understood is kept as unreadable lines. Linear in the text. With
    // `only_key`, the sections of every other key are read past without being kept.
    static RegistryStore parse(std::string_view file_text, std::optional<std::string_view> only_key = std::nullopt);
    std::string serialize() const;

private:
    std::vector<RegistrySection> sections_;
    NameIndex index_;  // the sections' keys
};

// Texts a store line can hold; a line break would end the value in the file.
bool registry_storable(std::string_view text);

// $XDG_CONFIG_HOME/rodevedo/registry.reg, or ~/.config/rodevedo/registry.reg; empty when neither
// XDG_CONFIG_HOME nor HOME gives an absolute folder.
std::filesystem::path registry_store_path();

// The store as the file holds it (or only the key `only_key` of it): an empty store when there is
// no file, nothing when the file exists but cannot be read.
std::optional<RegistryStore> read_registry_store(const std::filesystem::path& path,
                                                std::optional<std::string_view> only_key = std::nullopt);

// Writes the whole store atomically; the folder is created when missing. A read-only store file is
// left as it is.
FileReplaceResult write_registry_store(const std::filesystem::path& path, const RegistryStore& store);

}  // namespace vantora
