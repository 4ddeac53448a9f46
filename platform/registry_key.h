#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_store.h"

namespace vantora {

enum class RegistryRoot { local_machine };

// One open registry key. Here the registry is one per-user store file (registry_store_path());
// every key of the program and of the game is a section of it.
//
// Opening a key reads the file and creates the key in memory only: nothing is written by an open
// or by reads. Writes are kept in the object and go to the file together when the key is closed,
// destroyed or exchanged for another by open(), so that saving all the settings rewrites the
// file once. That rewrite reads the file again and changes only this key's written values, so
// other keys and values, and those another key object wrote meanwhile, are kept. The file is
// replaced atomically: a failed write leaves the previous file whole.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Closes the key held before, then opens (creates) `sub_key` under `root`, for example
    // "Software\\rodevedo". False when the store file cannot be found or read.
    bool open(RegistryRoot root, std::string_view sub_key);
    // Writes the buffered values and lets the key go; nothing to write counts as written. The
    // result says why they could not be stored (a read-only store file is left as it is); the key
    // is closed either way.
    FileReplaceResult close();
    bool is_open() const { return open_; }

    // The text of a text value of at most 511 bytes; the default for a missing value, a value of
    // another type, a longer one, or when no key is open.
    std::string read_text(std::string_view name, std::string_view fallback) const;
    // True exactly when the text read (with "true" or "false" as the default) is "true".
    bool read_bool(std::string_view name, bool fallback) const;
    // The number of a double-word value; the default otherwise.
    std::uint32_t read_dword(std::string_view name, std::uint32_t fallback) const;

    // False when no key is open, or for a text (or name) that holds a line break, which the
    // store file cannot keep; such a write changes nothing.
    bool write_text(std::string_view name, std::string_view text);
    bool write_bool(std::string_view name, bool flag);
    bool write_dword(std::string_view name, std::uint32_t value);

private:
    bool write(RegistryValue value);

    bool open_ = false;
    std::filesystem::path store_path_;
    RegistrySection section_;             // the key's values as read, with the writes applied
    std::vector<RegistryValue> pending_;  // the writes not yet in the file, in order
};

}  // namespace vantora
