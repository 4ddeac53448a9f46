#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/replay_catalog.h"

namespace vantora {

// The replay library: the analysis summary of every replay of the user's folders, kept in an
// SQLite file and brought up to date by update(). Ingest and queries are apart: update() alone
// writes, the query functions only read and give plain rows, free of any display.
//
// Rows describe games. Files with the same bytes are one game: every path is kept, the game is
// counted once. Names compare exactly, byte for byte.

// $XDG_DATA_HOME/rodevedo/library.db, or ~/.local/share/rodevedo/library.db; beside the program
// when there is no data folder.
std::filesystem::path default_library_path();

// What one update did.
struct LibraryCounts {
    std::uint32_t added = 0;       // new files that were read
    std::uint32_t updated = 0;     // files read again because their size or modification time changed
    std::uint32_t removed = 0;     // rows of files that no longer exist
    std::uint32_t unreadable = 0;  // new or changed files that could not be read (not also added)
};

// A file's size and modification time, which tell the library whether to read it again.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file's stamp now; none when it cannot be looked at.
std::optional<FileStamp> file_stamp(const std::string& path);

// What the game queries keep. Every field left empty lets every game through.
struct LibraryFilter {
    std::optional<std::string> player = std::nullopt;   // a player of the game, by exact name
    std::optional<char> race = std::nullopt;            // 'P', 'T', 'Z' or 'R': that player's race, or any player's
    std::optional<std::string> matchup = std::nullopt;  // as typed, "tvp" or "PvT"; seen from `player` when given,
                                         // else either order
    std::optional<std::string> map = std::nullopt;      // part of the map's text, ASCII letters in either case
    std::optional<std::uint32_t> since = std::nullopt;  // creation time at least this (Unix seconds)
    std::optional<std::uint32_t> until = std::nullopt;  // creation time at most this
    std::optional<std::uint32_t> min_length = std::nullopt;  // game length at least this many seconds
};

struct RaceCount {
    char race = 'R';
    std::uint32_t games = 0;
};

// One player name over the library. Means are over the player's games.
struct PlayerRow {
    std::string name;
    std::uint32_t games = 0;
    std::vector<RaceCount> races;  // in the order P, T, Z, R
    double apm = 0.0;
    double eapm = 0.0;
    double redundancy = 0.0;
    std::uint32_t first = 0;  // creation times of the first and the last game
    std::uint32_t last = 0;
};

// One player of a game, as the report gives the figures.
struct GamePlayer {
    int slot = 0;
    std::string name;
    char race = 'R';
    int team = 0;
    std::string matchup;  // the game's matchup seen from this player
    std::uint32_t actions = 0;
    std::uint32_t apm = 0;
    std::uint32_t eapm = 0;
    std::uint32_t redundancy = 0;
};

struct GameRow {
    std::string path;                // the first of `paths`
    std::vector<std::string> paths;  // every file of the game, in byte order
    std::uint32_t creation_time = 0;
    std::string format;  // "classic", "1.18" or "1.21"
    std::string game_name;
    std::string creator;
    std::string map;
    std::string matchup;  // seen from the filter's player when it names one
    std::uint32_t length = 0;  // seconds, to the last action
    std::vector<GamePlayer> players;  // in slot order
};

// One game of one player.
struct TrendRow {
    std::uint32_t creation_time = 0;
    std::string path;
    std::string map;
    std::string matchup;  // seen from the player
    std::uint32_t length = 0;  // seconds
    std::uint32_t apm = 0;
    std::uint32_t eapm = 0;
    std::uint32_t redundancy = 0;
    // The names of the other sides' players in slot order, joined by ", "; in a game without
    // teams, every other player.
    std::string opponents;
};

// A player's games of one matchup or one map, with the means over them.
struct MatchupRow {
    std::string matchup;
    std::uint32_t games = 0;
    double apm = 0.0;
    double eapm = 0.0;
    double redundancy = 0.0;
};

struct MapRow {
    std::string map;
    std::uint32_t games = 0;
    double apm = 0.0;
    double eapm = 0.0;
    double redundancy = 0.0;
};

// A file that could not be read as a replay, with the load's message.
struct ErrorRow {
    std::string path;
    std::string error;
};

// The sizes a status line shows.
struct LibraryStatus {
    std::uint32_t games = 0;
    std::uint32_t players = 0;  // distinct names
    std::uint32_t files = 0;    // readable files
    std::uint32_t unreadable = 0;
};

// One connection to the library file, for one thread at a time. Another program may update the
// same file meanwhile: a writer waits for the other's transaction, readers never wait. A query
// that the file fails (damaged while open, say) throws std::runtime_error.
class ReplayLibrary {
public:
    // Opens the file, making it (and its folder) when missing. A file that is not a library of
    // this version (not a database, damaged, another schema) is renamed with ".broken" added,
    // never deleted, and a new library is made, with one line on standard error saying so.
    explicit ReplayLibrary(std::filesystem::path file = default_library_path());
    ~ReplayLibrary();
    ReplayLibrary(const ReplayLibrary&) = delete;
    ReplayLibrary& operator=(const ReplayLibrary&) = delete;

    // False when the file could not be opened nor made (open_error() says why); the queries then
    // give nothing and update() does nothing.
    bool is_open() const;
    const std::string& open_error() const { return open_error_; }
    const std::filesystem::path& file() const { return file_; }

    // Walks the folders for replay files (as the catalogue does), reads on `threads` workers the
    // files that are new or whose stamp changed, drops the rows of files that are gone wherever
    // they lie, and writes in batched transactions. The replay files are only read. Progress
    // comes on the calling thread with the percentage of the files to read that are done; 100 at
    // the end. A failure of the library file (a full disk, another writer holding it past the busy
    // timeout) throws std::runtime_error, keeping what was committed before it.
    LibraryCounts update(const std::vector<std::string>& folders, bool subfolders, unsigned threads,
                         ScanProgressCallback progress = nullptr, void* context = nullptr);

    // Ordered by games, most first, then by name.
    std::vector<PlayerRow> players() const;
    // Ordered by creation time.
    std::vector<GameRow> games(const LibraryFilter& filter = {}) const;
    // The games of `player` that pass the filter (its own player is not looked at), by creation time.
    std::vector<TrendRow> trend(const std::string& player, const LibraryFilter& filter = {}) const;
    // Ordered by games, most first, then by text.
    std::vector<MatchupRow> by_matchup(const std::string& player) const;
    std::vector<MapRow> by_map(const std::string& player) const;
    // In path order.
    std::vector<ErrorRow> errors() const;
    LibraryStatus status() const;
    // The stamp recorded when the file was last read; none for a file never read.
    std::optional<FileStamp> recorded_stamp(const std::string& path) const;

private:
    struct Connection;
    void open();

    std::filesystem::path file_;
    std::string open_error_;
    std::unique_ptr<Connection> db_;
};

}  // namespace vantora
