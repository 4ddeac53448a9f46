#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "store/catalog_location.h"

namespace vantora {

// One player of a catalogued replay, 26 bytes laid out as in the data file.
struct CatalogPlayer {
    static constexpr std::size_t max_name_length = 24;
    static constexpr std::size_t record_size = 26;

    // A zero-terminated name; the bytes after the zero mean nothing.
    std::array<char, max_name_length + 1> name{};
    char race_letter = 0;  // 'Z', 'T', 'P' or 'R'

    CatalogPlayer() = default;
    // A name longer than 24 bytes is cut to them, leaving out a UTF-8 character that does not fit
    // whole.
    CatalogPlayer(std::string_view player_name, char race);

    // The name up to its zero, never more than 24 characters.
    std::string_view name_text() const;

    friend bool operator==(const CatalogPlayer& a, const CatalogPlayer& b)
    {
        return a.name_text() == b.name_text() && a.race_letter == b.race_letter;
    }
};

// One catalogued replay file; `path` is its key.
struct CatalogEntry {
    // A text field of the data file holds at most this many bytes, its terminating zero included.
    static constexpr std::size_t max_text_size = 260;

    std::string path;
    std::string map_name;
    std::uint32_t creation_time = 0;
    std::vector<CatalogPlayer> players;

    // Loads the replay at `path` completely and takes its map, time and players. When the replay
    // cannot be read the entry is cleared but for its path and false is returned.
    bool from_replay(const std::string& replay_path);

    // One entry record of the data file. read() fails on a short read, a stream error, or a text
    // size of 0 or above 260; the texts are taken up to their first zero.
    bool read(std::istream& in);
    // Fails, writing nothing, when the entry does not fit the record (storable()).
    bool write(std::ostream& out) const;
    // Both texts with their zero fit 260 bytes and the player count fits 16 bits.
    bool storable() const;

    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

// The key order of the catalogue: paths compared byte for byte with ASCII letters folded to one
// case, then the shorter first. Paths that differ only in letter case are the same key.
struct CatalogPathLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
    bool operator()(const CatalogEntry& a, const CatalogEntry& b) const { return (*this)(a.path, b.path); }
    bool operator()(const CatalogEntry& a, std::string_view b) const { return (*this)(a.path, b); }
    bool operator()(std::string_view a, const CatalogEntry& b) const { return (*this)(a, b.path); }
};

// The result of one scan.
struct ScanCounts {
    std::uint32_t appended = 0;
    std::uint32_t removed = 0;
    std::uint32_t corrupted = 0;
};

// Called after each listed file of a scan with (100 x files done) / files listed.
using ScanProgressCallback = void (*)(std::uint32_t percent, void* context);

// The Browser page's memory of replay files: entries in key order, read from the data file when
// the catalogue is built and written back to it, whole, when it is destroyed.
class ReplayCatalog {
public:
    using const_iterator = std::set<CatalogEntry, CatalogPathLess>::const_iterator;

    // The data file can hold at most this many entries (a 16-bit count).
    static constexpr std::size_t max_file_entries = 65535;

    explicit ReplayCatalog(std::filesystem::path data_file = default_catalog_path());
    ~ReplayCatalog();
    // Entries are referred to by address (the Browser's rows), so the catalogue stays in place.
    ReplayCatalog(const ReplayCatalog&) = delete;
    ReplayCatalog& operator=(const ReplayCatalog&) = delete;

    // Replaces the content with the data file's entries. On a failed or damaged stream the
    // catalogue is left empty and false is returned.
    bool load(std::istream& in);
    // Writes the data file format. Entries that cannot be stored (storable()) are left out, and
    // beyond 65535 stored entries the rest in key order are left out too, so that the count
    // always matches the records written.
    bool save(std::ostream& out) const;

    bool load_file();
    // Writes the data file by replacing it atomically: a failed save keeps the previous file, and a
    // read-only one is left as it is; the result says which.
    FileReplaceResult save_file() const;
    const std::filesystem::path& data_file() const { return data_file_; }

    // Refresh (update false) rebuilds the catalogue from the replay files under `folder`; Update
    // drops the entries whose files are gone, wherever they lie, and reads the files not yet
    // catalogued. `jobs` above 1 reads the replays on that many threads, with the same result and
    // the progress callback still called in list order on the calling thread.
    void scan(ScanCounts& counts, const std::string& folder, bool recurse, bool update,
              ScanProgressCallback progress, void* context, unsigned jobs = 1);

    // Keeps the entry already present under the same key; true when the entry went in.
    bool insert(CatalogEntry entry);
    const CatalogEntry* find(std::string_view path) const;
    void clear() { entries_.clear(); }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::filesystem::path data_file_;
    std::set<CatalogEntry, CatalogPathLess> entries_;
};

}  // namespace vantora
