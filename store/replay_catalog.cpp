#include "store/replay_catalog.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "store/list_replay_files.h"
#include "store/read_ahead.h"
#include "platform/ascii_case.h"
#include "platform/atomic_file.h"
#include "replay/replay.h"
#include "replay/utf8_text.h"

namespace vantora {

namespace {

// Little-endian fields of the data file from a stream. A short read or a stream error fails the
// read, and every later one with it.
class FieldReader {
public:
    explicit FieldReader(std::istream& in) : in_(in) {}

    bool bytes(char* out, std::size_t count)
    {
        in_.read(out, static_cast<std::streamsize>(count));
        return !in_.fail() && in_.gcount() == static_cast<std::streamsize>(count);
    }

    bool u16(std::uint16_t& value)
    {
        unsigned char b[2];
        if (!bytes(reinterpret_cast<char*>(b), 2))
            return false;
        value = static_cast<std::uint16_t>(b[0] | b[1] << 8);
        return true;
    }

    bool u32(std::uint32_t& value)
    {
        unsigned char b[4];
        if (!bytes(reinterpret_cast<char*>(b), 4))
            return false;
        value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        return true;
    }

    // A text field: its u16 size, then that many bytes, taken up to the first zero. The writer
    // gives every text its zero, so a size of 0 is no field of ours: the file is damaged.
    bool text(std::string& value)
    {
        std::uint16_t size = 0;
        if (!u16(size) || size == 0 || size > CatalogEntry::max_text_size)
            return false;
        char buffer[CatalogEntry::max_text_size];
        if (!bytes(buffer, size))
            return false;
        value.assign(buffer, std::find(buffer, buffer + size, '\0'));
        return true;
    }

private:
    std::istream& in_;
};

void put_u16(std::ostream& out, std::size_t value)
{
    const char b[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
    out.write(b, 2);
}

void put_u32(std::ostream& out, std::uint32_t value)
{
    const char b[4] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF),
                       static_cast<char>(value >> 16 & 0xFF), static_cast<char>(value >> 24 & 0xFF)};
    out.write(b, 4);
}

void put_text(std::ostream& out, const std::string& text)
{
    put_u16(out, text.size() + 1);
    out.write(text.c_str(), static_cast<std::streamsize>(text.size() + 1));
}

// One file's entry as read for a scan: `failure` holds the replay's error when it could not be
// read, `error` anything but a replay error.
struct LoadedEntry {
    CatalogEntry entry;
    bool ok = false;
    std::string failure;
    std::exception_ptr error;
};

LoadedEntry load_entry(const std::string& path)
{
    LoadedEntry loaded;
    try {
        loaded.ok = loaded.entry.from_replay(path, &loaded.failure);
    } catch (...) {
        loaded.error = std::current_exception();
    }
    return loaded;
}

bool file_exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::status(path, error));
}

}  // namespace

CatalogPlayer::CatalogPlayer(std::string_view player_name, char race) : race_letter(race)
{
    // A character of a UTF-8 name that does not fit whole is left out, never cut in two.
    const std::string_view kept = cut_utf8(player_name, max_name_length);
    std::copy_n(kept.begin(), kept.size(), name.begin());
}

std::string_view CatalogPlayer::name_text() const
{
    const auto end = std::find(name.begin(), name.begin() + max_name_length, '\0');
    return {name.data(), static_cast<std::size_t>(end - name.begin())};
}

bool CatalogEntry::from_replay(const std::string& replay_path, std::string* error)
{
    *this = CatalogEntry{};
    path = replay_path;
    Replay replay;
    try {
        std::ifstream in(replay_path, std::ios::binary);
        replay.load(in);
    } catch (const Replay::E& failure) {
        if (error != nullptr)
            *error = failure.message();
        return false;
    }
    map_name = replay.clean_text(replay.header.map_name());
    creation_time = replay.header.creation_time();
    for (const int slot_index : replay.players())
        players.emplace_back(replay.player_name(slot_index), race_name(replay.header.slot(slot_index).race).front());
    return true;
}

bool CatalogEntry::read(std::istream& in)
{
    *this = CatalogEntry{};
    FieldReader reader(in);
    std::uint16_t count = 0;
    if (!reader.text(path) || !reader.text(map_name) || !reader.u32(creation_time) || !reader.u16(count))
        return false;
    players.resize(count);
    for (CatalogPlayer& player : players) {
        char record[CatalogPlayer::record_size];
        if (!reader.bytes(record, sizeof record))
            return false;
        std::copy_n(record, player.name.size(), player.name.begin());
        player.race_letter = record[player.name.size()];
    }
    return true;
}

bool CatalogEntry::write(std::ostream& out) const
{
    if (!storable())
        return false;
    put_text(out, path);
    put_text(out, map_name);
    put_u32(out, creation_time);
    put_u16(out, players.size());
    for (const CatalogPlayer& player : players) {
        out.write(player.name.data(), static_cast<std::streamsize>(player.name.size()));
        out.put(player.race_letter);
    }
    return !out.fail();
}

bool CatalogEntry::storable() const
{
    return path.size() < max_text_size && map_name.size() < max_text_size && players.size() <= 0xFFFF;
}

bool CatalogPathLess::operator()(std::string_view a, std::string_view b) const
{
    // Bytes compare unsigned, so that a byte above 127 sorts after every ASCII letter. The first
    // byte that differs only in letter case decides between paths that are equal but for it.
    const std::size_t common = std::min(a.size(), b.size());
    int case_order = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        const auto folded_x = static_cast<unsigned char>(ascii_lower(a[i]));
        const auto folded_y = static_cast<unsigned char>(ascii_lower(b[i]));
        if (folded_x != folded_y)
            return folded_x < folded_y;
        if (case_order == 0 && x != y)
            case_order = x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return case_order < 0;
}

ReplayCatalog::ReplayCatalog(std::filesystem::path data_file, Start start) : data_file_(std::move(data_file))
{
    if (start == Start::read_file)
        load_file();
}

ReplayCatalog::~ReplayCatalog()
{
    if (!unsaved_)
        return;
    try {
        save_file();
    } catch (...) {
        // Nothing is reported at the end of the run; the previous file stays.
    }
}

bool ReplayCatalog::load(std::istream& in)
{
    entries_.clear();
    unsaved_ = true;
    FieldReader reader(in);
    std::uint16_t count = 0;
    if (!reader.u16(count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        CatalogEntry entry;
        if (!entry.read(in)) {
            entries_.clear();
            return false;
        }
        entries_.insert(std::move(entry));
    }
    return true;
}

bool ReplayCatalog::save(std::ostream& out) const
{
    const auto storable = static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const CatalogEntry& e) { return e.storable(); }));
    const std::size_t count = std::min(storable, max_file_entries);
    put_u16(out, count);
    if (out.fail())
        return false;
    std::size_t written = 0;
    for (auto it = entries_.begin(); it != entries_.end() && written < count; ++it) {
        if (!it->storable())
            continue;
        if (!it->write(out))
            return false;
        ++written;
    }
    return true;
}

bool ReplayCatalog::load_file()
{
    std::ifstream in(data_file_, std::ios::binary);
    // A missing or damaged file is written at the end even when nothing changes.
    const bool ok = load(in);
    unsaved_ = !ok;
    return ok;
}

FileReplaceResult ReplayCatalog::save_file()
{
    std::ostringstream out(std::ios::binary);
    if (!save(out))
        return {FileReplaceResult::Outcome::failed, std::make_error_code(std::errc::io_error)};
    // The user's data folder may not exist yet; a failure shows in the write.
    std::error_code folder_error;
    std::filesystem::create_directories(data_file_.parent_path(), folder_error);
    FileReplaceResult result = replace_file_contents(data_file_, out.view());
    if (result)
        unsaved_ = false;
    return result;
}

void ReplayCatalog::scan(ScanCounts& counts, const std::string& folder, bool recurse, bool update,
                         ScanProgressCallback progress, void* context, unsigned jobs, ScanProblems* problems)
{
    counts = ScanCounts{};
    unsaved_ = true;
    if (!update)
        entries_.clear();
    std::vector<std::string> files;
    std::vector<UnreadableFolder> unreadable;
    list_replay_files(absolute_folder(folder), recurse, files, unreadable);
    if (problems != nullptr)
        *problems = ScanProblems{.damaged_files = {}, .unreadable_folders = std::move(unreadable)};
    if (update)
        counts.removed = static_cast<std::uint32_t>(
            std::erase_if(entries_, [](const CatalogEntry& entry) { return !file_exists(entry.path); }));

    // Files catalogued before the scan are never read; a file whose key another listed file took
    // during this scan is skipped below when its turn comes.
    std::vector<bool> wanted(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        wanted[i] = !update || !find(files[i]);
    // Each load has a Replay of its own, and a replay load shares nothing with another.
    std::optional<ReadAhead<LoadedEntry>> loader;
    if (jobs > 1 && files.size() > 1)
        loader.emplace(files.size(), static_cast<unsigned>(std::min<std::size_t>(jobs, files.size())),
                       [&](std::size_t i) { return wanted[i] ? load_entry(files[i]) : LoadedEntry{}; });

    const std::uint64_t total = files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (wanted[i] && !(update && find(files[i]))) {
            // A file the catalogue cannot keep is not read: an Update would read it again and
            // again, and count it as appended every time.
            if (full()) {
                ++counts.left_out;
            } else {
                LoadedEntry loaded = loader ? loader->take(i) : load_entry(files[i]);
                if (loaded.error)
                    std::rethrow_exception(loaded.error);
                if (!loaded.ok) {
                    ++counts.corrupted;
                    if (problems != nullptr)
                        problems->damaged_files.push_back({files[i], std::move(loaded.failure)});
                } else if (insert(std::move(loaded.entry))) {
                    ++counts.appended;
                }
            }
        }
        if (progress)
            progress(static_cast<std::uint32_t>(100 * (i + 1) / total), context);
    }
}

bool ReplayCatalog::insert(CatalogEntry entry)
{
    if (full() || !entries_.insert(std::move(entry)).second)
        return false;
    unsaved_ = true;
    return true;
}

void ReplayCatalog::clear()
{
    entries_.clear();
    unsaved_ = true;
}

bool ReplayCatalog::erase(std::string_view path)
{
    const auto it = entries_.find(path);
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    unsaved_ = true;
    return true;
}

const CatalogEntry* ReplayCatalog::find(std::string_view path) const
{
    const auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &*it;
}

}  // namespace vantora
