/*
 * Keeps replay summaries in three SQLite tables: file rows point to game rows, and player rows
 * hang off games. Opening first tests an existing file, moves an unusable one aside, builds a new
 * one if none is left, and only then prepares the statements that all later calls share. An update
 * lists files, compares their stamps with the stored ones, reads those that differ, stores them in
 * batches and finally drops games that no file points to. Each query binds its parameters, steps a
 * shared prepared statement and resets it for the next call, so two calls must not overlap on one
 * object.
 */
#include "store/replay_library.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include "platform/data_folder.h"
#include "platform/program_folder.h"
#include "replay/game_time.h"
#include "store/game_record.h"
#include "store/list_replay_files.h"
#include "store/matchup.h"
#include "store/read_ahead.h"
#include "store/sqlite_db.h"

namespace vantora {

namespace {

namespace fs = std::filesystem;

constexpr const char* library_file_name = "library.db";

// The one schema. A file of another version is set aside whole, so a change of any table here
// goes with a new version number.
constexpr int schema_version = 1;
// In a file row exactly one of game_id and error is null: a readable file has a game, an
// unreadable one has a message. No foreign keys tie the tables together, so games and players left
// without a file stay until update() deletes them. The key of player keeps the rows of one game
// together in slot order.
constexpr const char* schema = R"sql(
CREATE TABLE game (
    id INTEGER PRIMARY KEY,
    hash INTEGER NOT NULL UNIQUE,      -- 64-bit hash of the file's bytes
    format TEXT NOT NULL,
    game_name TEXT NOT NULL,
    creator TEXT NOT NULL,
    map TEXT NOT NULL,
    creation_time INTEGER NOT NULL,    -- Unix seconds
    length INTEGER NOT NULL,           -- frame of the last action
    matchup TEXT NOT NULL
);
CREATE INDEX game_by_time ON game (creation_time, id);
CREATE TABLE file (
    path BLOB PRIMARY KEY,             -- the bytes as found
    size INTEGER NOT NULL,
    mtime INTEGER NOT NULL,            -- nanoseconds since 1970
    game_id INTEGER,                   -- null when the file could not be read as a replay
    error TEXT                         -- the load's message, null when it loaded
) WITHOUT ROWID;
CREATE INDEX file_by_game ON file (game_id, path);
CREATE TABLE player (
    game_id INTEGER NOT NULL,
    slot INTEGER NOT NULL,
    name TEXT NOT NULL,
    race TEXT NOT NULL,                -- P, T, Z or R
    team INTEGER NOT NULL,
    matchup TEXT NOT NULL,             -- the game's matchup seen from this player
    actions INTEGER NOT NULL,
    apm INTEGER NOT NULL,
    eapm INTEGER NOT NULL,
    redundancy INTEGER NOT NULL,
    unit_queue_overflow INTEGER NOT NULL,
    select_without_order INTEGER NOT NULL,
    unused_hotkey_assign INTEGER NOT NULL,
    too_close_destinations INTEGER NOT NULL,
    duplication INTEGER NOT NULL,
    unchanged_selection INTEGER NOT NULL,
    too_fast_repetition INTEGER NOT NULL,
    hotkey_assigns INTEGER NOT NULL,
    hotkey_selects INTEGER NOT NULL,
    hotkey_adds INTEGER NOT NULL,
    PRIMARY KEY (game_id, slot)
) WITHOUT ROWID;
CREATE INDEX player_by_name ON player (name, game_id);
)sql";

// Files written in one transaction: a reader sees the update in steps, and another updater gets
// its turn between them.
constexpr std::size_t batch_size = 256;

// How long a writer waits for another program's transaction.
constexpr int busy_timeout_ms = 60000;

// The first path of a game, in byte order.
const std::string first_path_column = "(SELECT f.path FROM file f WHERE f.game_id = g.id ORDER BY f.path LIMIT 1)";

// The conditions on the game that every filtered query shares: ?4 map part, ?5 since, ?6 until,
// ?7 minimum length in frames.
constexpr const char* game_conditions = R"sql(
    AND (?4 IS NULL OR instr(lower(g.map), lower(?4)) > 0)
    AND (?5 IS NULL OR g.creation_time >= ?5)
    AND (?6 IS NULL OR g.creation_time <= ?6)
    AND (?7 IS NULL OR g.length >= ?7))sql";

// Gives one row for each player row named ?1. Opponents are the players of other teams; when no
// player of the game is on another team, they are all the other slots. With teams 1, 1, 2, 2 a
// player of team 1 gets the two of team 2; with four players all on team 0 each gets the other
// three.
std::string trend_sql()
{
    return "SELECT g.creation_time, " + first_path_column +
           ", g.map, p.matchup, g.length, p.apm, p.eapm, p.redundancy,"
           " (SELECT group_concat(o.name, ', ') FROM player o WHERE o.game_id = g.id AND o.slot <> p.slot"
           "     AND (o.team <> p.team OR NOT EXISTS (SELECT 1 FROM player t WHERE t.game_id = g.id"
           "         AND t.team <> p.team)))"
           " FROM player p JOIN game g ON g.id = p.game_id"
           " WHERE p.name = ?1 AND (?2 IS NULL OR p.race = ?2) AND (?3 IS NULL OR p.matchup = ?3)" +
           game_conditions + " ORDER BY g.creation_time, g.id, p.slot";
}

// Gives one row per player of each game that passes, sorted so that the rows of a game are
// adjacent, which games() relies on. With a player given, race and matchup must hold on that same
// player's row; without one, race may match any player and matchup is compared with the game's
// own. The filter sits in EXISTS so that a game that passes still brings all its players. The left
// join keeps a game without players, as one row with a null slot.
std::string games_sql()
{
    return "SELECT g.id, g.creation_time, g.format, g.game_name, g.creator, g.map, g.matchup, g.length,"
           " (SELECT COUNT(*) FROM file f WHERE f.game_id = g.id), " +
           first_path_column +
           ", p.slot, p.name, p.race, p.team, p.matchup, p.actions, p.apm, p.eapm, p.redundancy"
           " FROM game g LEFT JOIN player p ON p.game_id = g.id"
           " WHERE (?1 IS NULL OR EXISTS (SELECT 1 FROM player q WHERE q.game_id = g.id AND q.name = ?1"
           "     AND (?2 IS NULL OR q.race = ?2) AND (?3 IS NULL OR q.matchup = ?3)))"
           " AND (?1 IS NOT NULL OR ((?2 IS NULL OR EXISTS (SELECT 1 FROM player q WHERE q.game_id = g.id"
           "     AND q.race = ?2)) AND (?3 IS NULL OR g.matchup = ?3)))" +
           game_conditions + " ORDER BY g.creation_time, g.id, p.slot";
}

// The smallest length in frames whose seconds reach `seconds`.
std::uint32_t frames_of_length(std::uint32_t seconds)
{
    // The conversion to frames is only a first guess, because rounding may put it on either side
    // of the boundary. The first loop walks down while the frame before still reaches the wanted
    // seconds, the second walks up while the guess falls short. The SQL can then compare raw
    // frames and still agree with the whole seconds the queries report.
    std::uint32_t frames = seconds_to_frames(seconds);
    while (frames > 0 && frames_to_seconds(frames - 1) >= seconds)
        --frames;
    while (frames_to_seconds(frames) < seconds)
        ++frames;
    return frames;
}

// Binds the filter to ?2 .. ?7 (and ?1, the player, when `player` is given).
void bind_filter(sql::Statement& statement, const LibraryFilter& filter, const std::optional<std::string>& player)
{
    // The statements are reused, so every parameter is set on each call, to null when its field is
    // empty; a value left from the last query would otherwise go on filtering. Null is also what
    // the "IS NULL OR" conditions test to let everything through.
    statement.bind(1, player);
    if (filter.race)
        statement.bind(2, std::string_view(&*filter.race, 1));
    else
        statement.bind_null(2);
    // The text is normalized as a view from one side when a player is given, since it is then
    // compared with that player's matchup column and not with the game's.
    if (filter.matchup)
        statement.bind(3, normalized_matchup(*filter.matchup, player.has_value()));
    else
        statement.bind_null(3);
    statement.bind(4, filter.map);
    if (filter.since)
        statement.bind(5, std::int64_t{*filter.since});
    else
        statement.bind_null(5);
    if (filter.until)
        statement.bind(6, std::int64_t{*filter.until});
    else
        statement.bind_null(6);
    // The filter is in seconds but the column holds frames.
    if (filter.min_length)
        statement.bind(7, std::int64_t{frames_of_length(*filter.min_length)});
    else
        statement.bind_null(7);
}

// Narrows SQLite's 64-bit integer; the columns read this way were written from 32-bit figures or
// are counts.
std::uint32_t u32(const sql::Statement& row, int column) { return static_cast<std::uint32_t>(row.integer(column)); }

// An empty text gives 'R', the same default the row types start with.
char letter(const sql::Statement& row, int column)
{
    const std::string text = row.text(column);
    return text.empty() ? 'R' : text.front();
}

// Means over a player's games of one matchup or one map.
template <typename Row>
std::vector<Row> grouped(sql::Statement& statement, const std::string& player)
{
    // The statement must give text, count and three means in that order, and Row must declare its
    // fields in the same order, because the braces fill them by position.
    std::vector<Row> rows;
    statement.bind(1, std::string_view(player));
    while (statement.step())
        rows.push_back({statement.text(0), u32(statement, 1), statement.real(2), statement.real(3), statement.real(4)});
    statement.reset();
    return rows;
}

// Why the file cannot be our library, or nothing when it is one of this version. Errors that say
// nothing about the file's content (another program holding it, a missing permission) are raised.
std::optional<std::string> fault_of(const fs::path& file)
{
    std::error_code error;
    // SQLite takes a file of zero bytes for a valid database with version 0, so without this test
    // the reason given would be a wrong schema version.
    if (fs::file_size(file, error) == 0 && !error)
        return "it is empty";
    try {
        sql::Database db(file, false);
        db.busy_timeout(busy_timeout_ms);
        sql::Statement version = db.prepare("PRAGMA user_version");
        version.step();
        // Any other number counts as a fault, higher as well as lower: a file with version 2 gives
        // "it holds schema version 2, not 1". There is no migration.
        if (version.integer(0) != schema_version)
            return "it holds schema version " + std::to_string(version.integer(0)) + ", not " +
                   std::to_string(schema_version);
        // The check gives a single row "ok" when it finds nothing, and rows describing the
        // problems otherwise. It goes through the whole file, so opening takes longer as the
        // library grows.
        sql::Statement check = db.prepare("PRAGMA quick_check");
        if (!check.step() || check.text(0) != "ok")
            return "it is damaged";
        return std::nullopt;
    } catch (const sql::Error& failure) {
        if (failure.code == 26 /* SQLITE_NOTADB */ || failure.code == 11 /* SQLITE_CORRUPT */)
            return "it is not a database or is damaged";
        // Reaches open(), which leaves the file where it is and reports the message.
        throw;
    }
}

// A name beside `file` that nothing holds yet: FILE.broken, FILE.2.broken, ...
fs::path free_broken_name(const fs::path& file)
{
    std::error_code error;
    // For library.db the names tried are library.db.broken, library.db.2.broken,
    // library.db.3.broken and so on. The link itself is tested, not its target, so a dangling link
    // also counts as taken; the rename would replace it.
    fs::path name = file.string() + ".broken";
    for (int n = 2; fs::exists(fs::symlink_status(name, error)); ++n)
        name = file.string() + "." + std::to_string(n) + ".broken";
    return name;
}

void move_aside(const fs::path& file, const std::string& reason)
{
    const fs::path broken = free_broken_name(file);
    // This form throws when the rename fails, so no new library is attempted over a file that
    // could not be moved.
    fs::rename(file, broken);
    // A journal left beside the file belongs to it, not to the library made in its place.
    std::error_code error;
    // The log takes the new name of its database plus "-wal", where SQLite looks for it, so
    // changes not yet copied into the main file stay with it. Often there is no log, hence the
    // ignored error. The "-shm" file is only an index of the log that SQLite can rebuild, so it is
    // removed.
    fs::rename(file.string() + "-wal", broken.string() + "-wal", error);
    fs::remove(file.string() + "-shm", error);
    std::fprintf(stderr, "vantora: the library file '%s' could not be used (%s); it was moved to '%s' and a new one made\n",
                 file.c_str(), reason.c_str(), broken.c_str());
}

// Makes a library of this version at `file`, unless another program made one first. The library
// is built under another name and linked into place whole, so that no program ever opens a file
// that is still empty and takes it for a damaged one.
void create_library(const fs::path& file)
{
    // The process id keeps two programs that start together from building in the same file. A
    // leftover under this name is removed first, as the schema cannot be created twice.
    const fs::path temporary = file.string() + ".new-" + std::to_string(::getpid());
    std::error_code error;
    fs::remove(temporary, error);
    {
        // The inner block closes the database before it is linked: closing the last connection
        // folds the log back into the main file, so one file holds everything.
        sql::Database db(temporary, true);
        // The mode is stored in the file, so later connections get it without asking. It has to
        // come before the transaction, because SQLite does not switch to or from WAL inside one.
        db.execute("PRAGMA journal_mode = WAL");
        sql::Transaction transaction(db);
        db.execute(schema);
        db.execute(("PRAGMA user_version = " + std::to_string(schema_version)).c_str());
        transaction.commit();
    }
    // A link, unlike a rename, does not replace an existing name: EEXIST means another program was
    // first, and its library is kept. Any other failure, such as a file system without hard links,
    // falls back to a rename. After a successful link both names mean the same file, and the
    // removal below drops only the temporary one.
    if (::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST)
        fs::rename(temporary, file, error);
    fs::remove(temporary, error);
}

}  // namespace

std::filesystem::path default_library_path()
{
    const fs::path data = user_data_folder();
    return (data.empty() ? program_folder() : data) / library_file_name;
}

std::optional<FileStamp> file_stamp(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    // Seconds and nanoseconds are joined in one number: 5 s and 7 ns give 5000000007. The seconds
    // are widened to 64 bits before the multiplication so that it cannot overflow a narrower type.
    return FileStamp{static_cast<std::int64_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// The connection and its statements, each prepared once.
struct ReplayLibrary::Connection {
    // The file must already hold the schema, since preparing a statement fails when its tables are
    // missing. In the two orphan statements the "IS NOT NULL" is essential: unreadable files have
    // a null game_id, and NOT IN against a set with a null is never true, so a single one would
    // stop all deletion.
    explicit Connection(const fs::path& file)
        : db(file, false),
          known_files(db.prepare("SELECT path, size, mtime FROM file")),
          stamp_of(db.prepare("SELECT size, mtime FROM file WHERE path = ?1")),
          remove_file(db.prepare("DELETE FROM file WHERE path = ?1")),
          game_of_hash(db.prepare("SELECT id FROM game WHERE hash = ?1")),
          insert_game(db.prepare("INSERT INTO game (hash, format, game_name, creator, map, creation_time, length,"
                                 " matchup) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")),
          insert_player(db.prepare("INSERT INTO player VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13,"
                                   " ?14, ?15, ?16, ?17, ?18, ?19, ?20)")),
          put_file(db.prepare("INSERT INTO file (path, size, mtime, game_id, error) VALUES (?1, ?2, ?3, ?4, ?5)"
                              " ON CONFLICT (path) DO UPDATE SET size = excluded.size, mtime = excluded.mtime,"
                              " game_id = excluded.game_id, error = excluded.error")),
          remove_orphan_players(db.prepare("DELETE FROM player WHERE game_id NOT IN"
                                           " (SELECT game_id FROM file WHERE game_id IS NOT NULL)")),
          remove_orphan_games(db.prepare("DELETE FROM game WHERE id NOT IN"
                                         " (SELECT game_id FROM file WHERE game_id IS NOT NULL)")),
          players(db.prepare("SELECT p.name, COUNT(DISTINCT p.game_id), AVG(p.apm), AVG(p.eapm), AVG(p.redundancy),"
                             " MIN(g.creation_time), MAX(g.creation_time)"
                             " FROM player p JOIN game g ON g.id = p.game_id GROUP BY p.name"
                             " ORDER BY 2 DESC, p.name")),
          races(db.prepare("SELECT name, race, COUNT(DISTINCT game_id) FROM player GROUP BY name, race")),
          games(db.prepare(games_sql())),
          paths_of_game(db.prepare("SELECT path FROM file WHERE game_id = ?1 ORDER BY path")),
          trend(db.prepare(trend_sql())),
          by_matchup(db.prepare("SELECT matchup, COUNT(*), AVG(apm), AVG(eapm), AVG(redundancy) FROM player"
                                " WHERE name = ?1 GROUP BY matchup ORDER BY 2 DESC, matchup")),
          by_map(db.prepare("SELECT g.map, COUNT(*), AVG(p.apm), AVG(p.eapm), AVG(p.redundancy)"
                            " FROM player p JOIN game g ON g.id = p.game_id WHERE p.name = ?1"
                            " GROUP BY g.map ORDER BY 2 DESC, g.map")),
          errors(db.prepare("SELECT path, error FROM file WHERE error IS NOT NULL ORDER BY path")),
          status(db.prepare("SELECT (SELECT COUNT(*) FROM game), (SELECT COUNT(DISTINCT name) FROM player),"
                            " (SELECT COUNT(*) FROM file WHERE game_id IS NOT NULL),"
                            " (SELECT COUNT(*) FROM file WHERE error IS NOT NULL)"))
    {
    }

    // Puts one read file in, inside the caller's transaction.
    void put(const GameRecord& record, const FileStamp& stamp)
    {
        // Stays empty for an unreadable file and is then stored as null. A file that changed keeps
        // its row but gets another game, which may leave the old game without files until update()
        // cleans up.
        std::optional<std::int64_t> game;
        if (record.error.empty()) {
            // SQLite integers are signed, so hashes of 2^63 and above are stored as negative
            // numbers. The conversion is one to one, so equality still works, but the order means
            // nothing.
            const auto hash = static_cast<std::int64_t>(record.hash);
            game_of_hash.bind(1, hash);
            if (game_of_hash.step())
                game = game_of_hash.integer(0);
            // The lookup stops at its first row, so it has to be reset before the next file binds
            // it again.
            game_of_hash.reset();
            if (!game)
                game = add_game(record, hash);
        }
        put_file.bind_blob(1, record.path).bind(2, stamp.size).bind(3, stamp.mtime_ns).bind(4, game);
        if (record.error.empty())
            put_file.bind_null(5);
        else
            put_file.bind(5, std::string_view(record.error));
        put_file.run();
    }

    // Must run inside the caller's transaction, so that no reader sees the game before its
    // players. The caller has made sure the hash is new; the UNIQUE column would refuse a second
    // one.
    std::int64_t add_game(const GameRecord& record, std::int64_t hash)
    {
        insert_game.bind(1, hash)
            .bind(2, std::string_view(record.format))
            .bind(3, std::string_view(record.game_name))
            .bind(4, std::string_view(record.creator))
            .bind(5, std::string_view(record.map))
            .bind(6, std::int64_t{record.creation_time})
            .bind(7, std::int64_t{record.length_frames})
            .bind(8, std::string_view(record.matchup))
            .run();
        // Read straight after the game's insert, before another insert can change it.
        const std::int64_t id = db.last_insert_id();
        for (const PlayerRecord& player : record.players) {
            insert_player.bind(1, id)
                .bind(2, std::int64_t{player.slot})
                .bind(3, std::string_view(player.name))
                .bind(4, std::string_view(&player.race, 1))
                .bind(5, std::int64_t{player.team})
                .bind(6, std::string_view(player.matchup))
                .bind(7, std::int64_t{player.actions})
                .bind(8, std::int64_t{player.apm})
                .bind(9, std::int64_t{player.eapm})
                .bind(10, std::int64_t{player.redundancy});
            // The counts fill ?11 to ?17, entry 0 being unit_queue_overflow and entry 6
            // too_fast_repetition. The insert names no columns, so both the number of entries and
            // their order must match the table; the hotkey figures start at ?18.
            for (std::size_t i = 0; i < player.invalidated.size(); ++i)
                insert_player.bind(11 + static_cast<int>(i), std::int64_t{player.invalidated[i]});
            insert_player.bind(18, std::int64_t{player.hotkey_assigns})
                .bind(19, std::int64_t{player.hotkey_selects})
                .bind(20, std::int64_t{player.hotkey_adds})
                .run();
        }
        return id;
    }

    // Declared before the statements, so it is constructed first and destroyed last: they are
    // prepared from it and must be gone before it closes.
    sql::Database db;
    sql::Statement known_files;
    sql::Statement stamp_of;
    sql::Statement remove_file;
    sql::Statement game_of_hash;
    sql::Statement insert_game;
    sql::Statement insert_player;
    sql::Statement put_file;
    sql::Statement remove_orphan_players;
    sql::Statement remove_orphan_games;
    sql::Statement players;
    sql::Statement races;
    sql::Statement games;
    sql::Statement paths_of_game;
    sql::Statement trend;
    sql::Statement by_matchup;
    sql::Statement by_map;
    sql::Statement errors;
    sql::Statement status;
};

ReplayLibrary::ReplayLibrary(std::filesystem::path file) : file_(std::move(file)) { open(); }

// Defined here because the unique_ptr can only destroy Connection where its type is complete.
ReplayLibrary::~ReplayLibrary() = default;

// Throws nothing derived from std::exception to the constructor; the message is kept in
// open_error_ instead.
void ReplayLibrary::open()
{
    try {
        std::error_code error;
        // A failure is ignored here, because opening or creating the file then fails with its own
        // message.
        if (file_.has_parent_path())
            fs::create_directories(file_.parent_path(), error);
        if (fs::exists(fs::symlink_status(file_, error))) {
            if (const std::optional<std::string> fault = fault_of(file_))
                move_aside(file_, *fault);
        }
        // Tested afresh, since the file may have been missing from the start or just been moved
        // aside.
        if (!fs::exists(fs::symlink_status(file_, error)))
            create_library(file_);
        // Held in a local until it is fully set up, so a non-null db_ means that every statement
        // was prepared.
        auto connection = std::make_unique<Connection>(file_);
        connection->db.busy_timeout(busy_timeout_ms);
        // With WAL this skips the disk sync at most commits. A power cut may lose the latest
        // transactions but does not corrupt the file, and the next update reads those replays
        // again.
        connection->db.execute("PRAGMA synchronous = NORMAL");
        db_ = std::move(connection);
    } catch (const std::exception& failure) {
        open_error_ = failure.what();
        db_.reset();
    }
}

bool ReplayLibrary::is_open() const { return db_ != nullptr; }

LibraryCounts ReplayLibrary::update(const std::vector<std::string>& folders, bool subfolders, unsigned threads,
                                    ScanProgressCallback progress, void* context)
{
    LibraryCounts counts;
    if (!db_) {
        if (progress)
            progress(100, context);
        return counts;
    }
    Connection& c = *db_;

    std::vector<std::string> listed;
    for (const std::string& folder : folders)
        list_replay_files(absolute_folder(folder), subfolders, listed);
    // Overlapping folders list a file twice: /r with subfolders and /r/sub both give /r/sub/a. The
    // first is kept and the order stays. The set is used again below to tell which known files
    // were not listed.
    std::unordered_set<std::string> seen;
    std::erase_if(listed, [&](const std::string& path) { return !seen.insert(path).second; });

    std::unordered_map<std::string, FileStamp> known;
    while (c.known_files.step())
        known.emplace(c.known_files.text(0), FileStamp{c.known_files.integer(1), c.known_files.integer(2)});
    c.known_files.reset();

    struct Wanted {
        std::string path;
        FileStamp stamp;
        bool known;
    };
    std::vector<Wanted> wanted;
    for (std::string& path : listed) {
        // The stamp is taken before the file is read. If the file changes in between, the stored
        // stamp is the older one and the next update reads it again.
        const std::optional<FileStamp> stamp = file_stamp(path);
        if (!stamp)
            continue;
        const auto it = known.find(path);
        // This also passes over unreadable files whose stamp is unchanged, so a bad file is not
        // tried again until it changes.
        if (it != known.end() && it->second == *stamp)
            continue;
        wanted.push_back({std::move(path), *stamp, it != known.end()});
    }

    // Not being listed is not enough, since the library may hold files of folders not given this
    // time; the file must also fail the stamp lookup. Listed files skip that second lookup.
    std::vector<std::string> vanished;
    for (const auto& [path, stamp] : known)
        if (!seen.contains(path) && !file_stamp(path))
            vanished.push_back(path);
    if (!vanished.empty()) {
        sql::Transaction transaction(c.db);
        for (const std::string& path : vanished) {
            // Paths are bound as blobs because the column holds blobs, and SQLite never finds a
            // text equal to a blob, even with the same bytes.
            c.remove_file.bind_blob(1, path).run();
            counts.removed += static_cast<std::uint32_t>(c.db.changes());
        }
        transaction.commit();
    }

    // Workers only read and analyse replays; every database call stays on this thread. There are
    // no more workers than files, so 8 threads with 3 files give 3. The list must not change from
    // here on, as the workers read their paths from it.
    std::optional<ReadAhead<GameRecord>> loader;
    if (threads > 1 && wanted.size() > 1)
        loader.emplace(wanted.size(), static_cast<unsigned>(std::min<std::size_t>(threads, wanted.size())),
                       [&](std::size_t i) { return read_game_record(wanted[i].path); });
    // With 600 files the batches hold 256, 256 and 88. An exception leaves the earlier batches
    // committed, and the next update goes on with the files still missing.
    for (std::size_t start = 0; start < wanted.size(); start += batch_size) {
        const std::size_t end = std::min(wanted.size(), start + batch_size);
        sql::Transaction transaction(c.db);
        for (std::size_t i = start; i < end; ++i) {
            const GameRecord record = loader ? loader->take(i) : read_game_record(wanted[i].path);
            // An exception held in the record ends the whole update, unlike an error text, which
            // is stored with the file and counted as unreadable.
            if (record.failure)
                std::rethrow_exception(record.failure);
            c.put(record, wanted[i].stamp);
            if (!record.error.empty())
                ++counts.unreadable;
            else if (wanted[i].known)
                ++counts.updated;
            else
                ++counts.added;
            // The last file is left out, so 100 comes once, after the commit and the clean-up.
            // With 200 files the first reports 0 and the fiftieth 25.
            if (progress && i + 1 < wanted.size())
                progress(static_cast<std::uint32_t>(100 * (i + 1) / wanted.size()), context);
        }
        transaction.commit();
    }

    // Only a file that went or changed can leave a game without files.
    if (!vanished.empty() || std::ranges::any_of(wanted, &Wanted::known)) {
        // One transaction for both, so no reader finds a game whose players are already gone. Each
        // statement looks only at the file table, so neither depends on the other having run.
        sql::Transaction transaction(c.db);
        c.remove_orphan_players.run();
        c.remove_orphan_games.run();
        transaction.commit();
    }
    if (progress)
        progress(100, context);
    return counts;
}

std::vector<PlayerRow> ReplayLibrary::players() const
{
    std::vector<PlayerRow> rows;
    if (!db_)
        return rows;
    sql::Statement& s = db_->players;
    while (s.step())
        rows.push_back({s.text(0), u32(s, 1), {}, s.real(2), s.real(3), s.real(4), u32(s, 5), u32(s, 6)});
    s.reset();
    // Maps each name to its position, to attach the race counts from the second query without
    // searching the list each time.
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < rows.size(); ++i)
        index.emplace(rows[i].name, i);
    sql::Statement& r = db_->races;
    while (r.step()) {
        const auto it = index.find(r.text(0));
        // Another program may commit between the two queries, so a name can turn up here that the
        // first one did not have.
        if (it != index.end())
            rows[it->second].races.push_back({letter(r, 1), u32(r, 2)});
    }
    r.reset();
    // The position in this text is the sort key; a letter not in it would sort last.
    constexpr std::string_view order = "PTZR";
    for (PlayerRow& row : rows)
        std::ranges::sort(row.races, {}, [&](const RaceCount& race) { return order.find(race.race); });
    return rows;
}

std::vector<GameRow> ReplayLibrary::games(const LibraryFilter& filter) const
{
    std::vector<GameRow> rows;
    if (!db_)
        return rows;
    sql::Statement& s = db_->games;
    bind_filter(s, filter, filter.player);
    // No row has this id, as SQLite numbers the games from 1, so the first row starts a game.
    std::int64_t current = -1;
    std::vector<std::pair<std::size_t, std::int64_t>> shared;  // rows whose game has several files
    while (s.step()) {
        if (s.integer(0) != current) {
            current = s.integer(0);
            GameRow row;
            row.creation_time = u32(s, 1);
            row.format = s.text(2);
            row.game_name = s.text(3);
            row.creator = s.text(4);
            row.map = s.text(5);
            row.matchup = s.text(6);
            row.length = frames_to_seconds(u32(s, 7));
            row.path = s.text(9);
            row.paths = {row.path};
            // For a single file, column 9 is already the complete list; only games with more cost
            // a further query. The index is kept rather than a pointer, because the vector may
            // move its rows as it grows.
            if (s.integer(8) > 1)
                shared.emplace_back(rows.size(), current);
            rows.push_back(std::move(row));
        }
        // A null slot comes from the left join and means a game without players.
        if (s.is_null(10))
            continue;
        GamePlayer player{static_cast<int>(s.integer(10)), s.text(11), letter(s, 12), static_cast<int>(s.integer(13)),
                          s.text(14), u32(s, 15), u32(s, 16), u32(s, 17), u32(s, 18)};
        rows.back().players.push_back(std::move(player));
    }
    s.reset();
    if (filter.player) {
        for (GameRow& row : rows) {
            // If the name occurs twice in a game, the lowest slot decides, since the players are
            // in slot order.
            const auto seen_from = std::ranges::find(row.players, *filter.player, &GamePlayer::name);
            if (seen_from != row.players.end())
                row.matchup = seen_from->matchup;
        }
    }
    for (const auto& [row, game] : shared) {
        sql::Statement& p = db_->paths_of_game;
        rows[row].paths.clear();
        p.bind(1, game);
        while (p.step())
            rows[row].paths.push_back(p.text(0));
        p.reset();
    }
    return rows;
}

std::vector<TrendRow> ReplayLibrary::trend(const std::string& player, const LibraryFilter& filter) const
{
    std::vector<TrendRow> rows;
    if (!db_)
        return rows;
    sql::Statement& s = db_->trend;
    // The player argument becomes ?1; filter.player is not used.
    bind_filter(s, filter, player);
    while (s.step())
        rows.push_back({u32(s, 0), s.text(1), s.text(2), s.text(3), frames_to_seconds(u32(s, 4)), u32(s, 5), u32(s, 6),
                        u32(s, 7), s.text(8)});
    s.reset();
    return rows;
}

std::vector<MatchupRow> ReplayLibrary::by_matchup(const std::string& player) const
{
    // Without an open library the result is empty, as in the other queries.
    return db_ ? grouped<MatchupRow>(db_->by_matchup, player) : std::vector<MatchupRow>{};
}

std::vector<MapRow> ReplayLibrary::by_map(const std::string& player) const
{
    return db_ ? grouped<MapRow>(db_->by_map, player) : std::vector<MapRow>{};
}

std::vector<ErrorRow> ReplayLibrary::errors() const
{
    std::vector<ErrorRow> rows;
    if (!db_)
        return rows;
    sql::Statement& s = db_->errors;
    while (s.step())
        rows.push_back({s.text(0), s.text(1)});
    s.reset();
    return rows;
}

LibraryStatus ReplayLibrary::status() const
{
    LibraryStatus status;
    if (!db_)
        return status;
    sql::Statement& s = db_->status;
    // The query has no FROM clause, so it gives exactly one row, with zeros for an empty library.
    if (s.step())
        status = {u32(s, 0), u32(s, 1), u32(s, 2), u32(s, 3)};
    s.reset();
    return status;
}

std::optional<FileStamp> ReplayLibrary::recorded_stamp(const std::string& path) const
{
    if (!db_)
        return std::nullopt;
    sql::Statement& s = db_->stamp_of;
    s.bind_blob(1, path);
    std::optional<FileStamp> stamp;
    if (s.step())
        stamp = FileStamp{s.integer(0), s.integer(1)};
    // The step above may have stopped on a row; the reset ends that read, so that it does not hold
    // on to an old state of the file.
    s.reset();
    return stamp;
}

}  // namespace vantora
