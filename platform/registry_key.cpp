/*
 * Works on a copy of one section of the store file: open() reads it, reads are answered from it,
 * and a write changes it and joins a queue. close() replays the queue, in order, onto a freshly
 * read store and writes that out. open() and the destructor both go through close(), so a key is
 * not exchanged or dropped with writes still queued.
 */
#include "platform/registry_key.h"

#include <optional>

namespace vantora {

namespace {

// A text value is read into a buffer of this many bytes, its terminating zero included.
constexpr std::size_t text_buffer_size = 512;

std::string_view root_name(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::local_machine:
        break;
    }
    return "HKEY_LOCAL_MACHINE";
}

}  // namespace

RegistryKey::~RegistryKey() { close(); }

bool RegistryKey::open(RegistryRoot root, std::string_view sub_key)
{
    close();
    const std::filesystem::path path = registry_store_path();
    if (path.empty())
        return false;
    const std::string key = std::string(root_name(root)) + "\\" + std::string(sub_key);
    // Only this key is kept: the others are read again, whole, when the writes go to the file.
    const std::optional<RegistryStore> store = read_registry_store(path, key);
    if (!store)
        return false;
    const RegistrySection* section = store->find(key);
    // The store ends with this function, so the section is copied. A missing key starts empty
    // under its full name, by which close() later finds or creates it.
    section_ = section ? *section : RegistrySection(key);
    store_path_ = path;
    open_ = true;
    return true;
}

FileReplaceResult RegistryKey::close()
{
    FileReplaceResult stored{FileReplaceResult::Outcome::replaced, {}};
    if (!open_)
        return stored;
    open_ = false;
    if (!pending_.empty()) {
        // Read without a key filter: the rewrite puts out just what this store holds, so a
        // filtered one would lose the other sections.
        std::optional<RegistryStore> store = read_registry_store(store_path_);
        if (store) {
            RegistrySection& section = store->section(section_.key());
            for (RegistryValue& value : pending_)
                section.set(std::move(value));
            stored = write_registry_store(store_path_, *store);
        } else {
            stored = {FileReplaceResult::Outcome::failed, std::make_error_code(std::errc::io_error)};
        }
    }
    pending_.clear();
    section_ = RegistrySection();
    return stored;
}

std::string RegistryKey::read_text(std::string_view name, std::string_view fallback) const
{
    const RegistryValue* value = open_ ? section_.find(name) : nullptr;
    if (!value || value->type != RegistryValue::Type::text || value->text.size() + 1 > text_buffer_size)
        return std::string(fallback);
    // Text ends at its first zero byte; without one, find gives npos and substr takes it all.
    return value->text.substr(0, value->text.find('\0'));
}

bool RegistryKey::read_bool(std::string_view name, bool fallback) const
{
    return read_text(name, fallback ? "true" : "false") == "true";
}

std::uint32_t RegistryKey::read_dword(std::string_view name, std::uint32_t fallback) const
{
    const RegistryValue* value = open_ ? section_.find(name) : nullptr;
    if (!value || value->type != RegistryValue::Type::dword)
        return fallback;
    return value->dword;
}

bool RegistryKey::write_text(std::string_view name, std::string_view text)
{
    if (!registry_storable(text))
        return false;
    return write(RegistryValue::make_text(name, text));
}

bool RegistryKey::write_bool(std::string_view name, bool flag) { return write_text(name, flag ? "true" : "false"); }

bool RegistryKey::write_dword(std::string_view name, std::uint32_t value)
{
    return write(RegistryValue::make_dword(name, value));
}

bool RegistryKey::write(RegistryValue value)
{
    if (!open_ || !registry_storable(value.name))
        return false;
    // Copied before the move below, so that reads see the write before it reaches the file.
    section_.set(value);
    pending_.push_back(std::move(value));
    return true;
}

}  // namespace vantora
