#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "store/catalog_location.h"
#include "store/list_replay_files.h"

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
    // cannot be read the entry is cleared but for its path, the replay's error message goes to
    // `error` when one is given, and false is returned.
    bool from_replay(const std::string& replay_path, std::string* error = nullptr);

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
// case, then the shorter first. Paths that differ only in letter case (two files on a file system
// that tells them apart) are two keys, next to each other in the order of their bytes.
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
    // Files not read because the catalogue was full (ReplayCatalog::max_file_entries).
    std::uint32_t left_out = 0;
};

// What a scan could not read, in the order it met them: the replays that failed to load, with
// their error, and the folders it could not list.
struct ScanProblems {
    struct DamagedFile {
        std::string path;
        std::string error;

        friend bool operator==(const DamagedFile&, const DamagedFile&) = default;
    };
    std::vector<DamagedFile> damaged_files;
    std::vector<UnreadableFolder> unreadable_folders;
};

// Called after each listed file of a scan with (100 x files done) / files listed.
using ScanProgressCallback = void (*)(std::uint32_t percent, void* context);

// The Browser page's memory of replay files: entries in key order, read from the data file when
// the catalogue is built and written back to it, whole, when it is destroyed and has changed since
// it was last read or written.
class ReplayCatalog {
public:
    using const_iterator = std::set<CatalogEntry, CatalogPathLess>::const_iterator;

    // The data file can hold at most this many entries (a 16-bit count), and so does the catalogue.
    static constexpr std::size_t max_file_entries = 65535;

    // Whether construction reads the data file; a Refresh that replaces the content whole need not.
    enum class Start { read_file, empty };

    explicit ReplayCatalog(std::filesystem::path data_file = default_catalog_path(), Start start = Start::read_file);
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
    FileReplaceResult save_file();
    const std::filesystem::path& data_file() const { return data_file_; }
    // The content differs from the data file as last read or written: the file was missing or
    // damaged, or the content changed since.
    bool unsaved() const { return unsaved_; }

    // Refresh (update false) rebuilds the catalogue from the replay files under `folder`; Update
    // drops the entries whose files are gone, wherever they lie, and reads the files not yet
    // catalogued. A relative `folder` is taken from the current folder, so that the paths
    // catalogued are absolute. `jobs` above 1 reads the replays on that many threads, with the
    // same result and the progress callback still called in list order on the calling thread.
    // Once the catalogue is full the files left are counted in `left_out` and not read.
    // `problems`, when given, gets what could not be read.
    void scan(ScanCounts& counts, const std::string& folder, bool recurse, bool update,
              ScanProgressCallback progress, void* context, unsigned jobs = 1, ScanProblems* problems = nullptr);

    // Keeps the entry already present under the same key, and takes none once the catalogue is
    // full; true when the entry went in.
    bool insert(CatalogEntry entry);
    const CatalogEntry* find(std::string_view path) const;
    // True when an entry went.
    bool erase(std::string_view path);
    void clear();
    bool full() const { return entries_.size() >= max_file_entries; }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::filesystem::path data_file_;
    std::set<CatalogEntry, CatalogPathLess> entries_;
    bool unsaved_ = true;
};

}  // namespace vantora
