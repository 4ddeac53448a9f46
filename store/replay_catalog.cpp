#include "store/replay_catalog.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <stop_token>
#include <system_error>
#include <thread>

#include "store/list_replay_files.h"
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

// One file's entry as read for a scan; `error` holds anything but a replay error.
struct LoadedEntry {
    CatalogEntry entry;
    bool ok = false;
    std::exception_ptr error;
};

LoadedEntry load_entry(const std::string& path)
{
    LoadedEntry loaded;
    try {
        loaded.ok = loaded.entry.from_replay(path);
    } catch (...) {
        loaded.error = std::current_exception();
    }
    return loaded;
}

// Reads the entries of the listed files on worker threads, ahead of the scan, which takes them in
// list order. Each load has a Replay of its own, and a replay load shares nothing with another.
class AheadLoader {
public:
    AheadLoader(const std::vector<std::string>& paths, const std::vector<bool>& wanted, unsigned jobs)
        : paths_(paths), wanted_(wanted), results_(paths.size()), done_(paths.size(), false)
    {
        for (unsigned i = 0; i < jobs; ++i)
            workers_.emplace_back([this](std::stop_token stop) { work(stop); });
    }

    // Waits for file i.
    LoadedEntry take(std::size_t i)
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return static_cast<bool>(done_[i]); });
        return std::move(results_[i]);
    }

private:
    void work(const std::stop_token& stop)
    {
        for (;;) {
            std::size_t i = 0;
            {
                std::lock_guard lock(mutex_);
                if (stop.stop_requested() || next_ == paths_.size())
                    return;
                i = next_++;
            }
            LoadedEntry loaded = wanted_[i] ? load_entry(paths_[i]) : LoadedEntry{};
            {
                std::lock_guard lock(mutex_);
                results_[i] = std::move(loaded);
                done_[i] = true;
            }
            ready_.notify_all();
        }
    }

    const std::vector<std::string>& paths_;
    const std::vector<bool>& wanted_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::size_t next_ = 0;
    std::vector<LoadedEntry> results_;
    std::vector<bool> done_;
    std::vector<std::jthread> workers_;  // last: stopped and joined before the rest goes
};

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

bool CatalogEntry::from_replay(const std::string& replay_path)
{
    *this = CatalogEntry{};
    path = replay_path;
    Replay replay;
    try {
        std::ifstream in(replay_path, std::ios::binary);
        replay.load(in);
    } catch (const Replay::E&) {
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
    // Bytes compare unsigned, so that a byte above 127 sorts after every ASCII letter.
    const auto key = [](char c) { return static_cast<unsigned char>(ascii_lower(c)); };
    return std::ranges::lexicographical_compare(a, b, std::ranges::less{}, key, key);
}

ReplayCatalog::ReplayCatalog(std::filesystem::path data_file) : data_file_(std::move(data_file)) { load_file(); }

ReplayCatalog::~ReplayCatalog()
{
    try {
        save_file();
    } catch (...) {
        // Nothing is reported at the end of the run; the previous file stays.
    }
}

bool ReplayCatalog::load(std::istream& in)
{
    entries_.clear();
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
    return load(in);
}

FileReplaceResult ReplayCatalog::save_file() const
{
    std::ostringstream out(std::ios::binary);
    if (!save(out))
        return {FileReplaceResult::Outcome::failed, std::make_error_code(std::errc::io_error)};
    // The user's data folder may not exist yet; a failure shows in the write.
    std::error_code error;
    std::filesystem::create_directories(data_file_.parent_path(), error);
    return replace_file_contents(data_file_, out.view());
}

void ReplayCatalog::scan(ScanCounts& counts, const std::string& folder, bool recurse, bool update,
                         ScanProgressCallback progress, void* context, unsigned jobs)
{
    counts = ScanCounts{};
    if (!update)
        entries_.clear();
    std::vector<std::string> files;
    list_replay_files(folder, recurse, files);
    if (update)
        counts.removed = static_cast<std::uint32_t>(
            std::erase_if(entries_, [](const CatalogEntry& entry) { return !file_exists(entry.path); }));

    // Files catalogued before the scan are never read; a file whose key another listed file took
    // during this scan is skipped below when its turn comes.
    std::vector<bool> wanted(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        wanted[i] = !update || !find(files[i]);
    std::optional<AheadLoader> loader;
    if (jobs > 1 && files.size() > 1)
        loader.emplace(files, wanted, static_cast<unsigned>(std::min<std::size_t>(jobs, files.size())));

    const std::uint64_t total = files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (wanted[i] && !(update && find(files[i]))) {
            LoadedEntry loaded = loader ? loader->take(i) : load_entry(files[i]);
            if (loaded.error)
                std::rethrow_exception(loaded.error);
            if (!loaded.ok)
                ++counts.corrupted;
            else if (insert(std::move(loaded.entry)))
                ++counts.appended;
        }
        if (progress)
            progress(static_cast<std::uint32_t>(100 * (i + 1) / total), context);
    }
}

bool ReplayCatalog::insert(CatalogEntry entry) { return entries_.insert(std::move(entry)).second; }

const CatalogEntry* ReplayCatalog::find(std::string_view path) const
{
    const auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &*it;
}

}  // namespace vantora
