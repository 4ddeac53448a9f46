/*
 * Wraps SQLite's C interface in owning types that turn failures of opening, preparing, binding and
 * stepping into Error. A Database owns the connection and lends its raw pointer to each Statement,
 * which needs it for error messages. A Statement is bound, stepped, read column by column while on
 * a row, and reset before it is bound again. A Transaction borrows the Database, so it must not
 * outlive it.
 */
#include "store/sqlite_db.h"

#include <sqlite3.h>

namespace vantora::sql {

namespace {

[[noreturn]] void fail(sqlite3* db, int code)
{
    // The mask leaves the primary code: 517, a busy snapshot, becomes 5, SQLITE_BUSY. Without a
    // connection only the code's general text is available.
    throw Error(code & 0xFF, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

void check(sqlite3* db, int code)
{
    if (code != SQLITE_OK)
        fail(db, code);
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    sqlite3_stmt* statement = nullptr;
    check(db, sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                                 nullptr));
    statement_.reset(statement);
}

Statement& Statement::bind(int index, std::int64_t value)
{
    check(db_, sqlite3_bind_int64(statement_.get(), index, value));
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    check(db_, sqlite3_bind_double(statement_.get(), index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view text)
{
    check(db_, sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes)
{
    // An empty blob is still a blob, not NULL: the pointer must not be null.
    check(db_, sqlite3_bind_blob64(statement_.get(), index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                                   SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind_null(int index)
{
    check(db_, sqlite3_bind_null(statement_.get(), index));
    return *this;
}

bool Statement::step()
{
    const int code = sqlite3_step(statement_.get());
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // Resetting lets the statement be run again. SQLite reports the step's error once more from
    // the reset, so the message read by fail() is still the right one.
    sqlite3_reset(statement_.get());
    fail(db_, code);
}

void Statement::run()
{
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(statement_.get());
    // sqlite3_reset keeps the bound values; without this a parameter left unbound next time would
    // reuse the old one.
    sqlite3_clear_bindings(statement_.get());
}

bool Statement::is_null(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

double Statement::real(int column) const { return sqlite3_column_double(statement_.get(), column); }

std::string Statement::text(int column) const
{
    const void* bytes = sqlite3_column_blob(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    // SQLite gives a null pointer for NULL and for an empty blob, so both become ""; is_null()
    // tells them apart.
    return bytes == nullptr ? std::string() : std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// The v2 close waits for unfinalized statements, so a Statement may be destroyed after its
// Database.
void Database::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Database::Database(const std::filesystem::path& file, bool create)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // A failed open usually still yields a handle. Owning it before the check gets it closed when
    // check() throws.
    db_.reset(db);
    check(db, code);
    sqlite3_extended_result_codes(db, 0);
}

void Database::execute(const char* sql) { check(db_.get(), sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr)); }

void Database::busy_timeout(int milliseconds) { check(db_.get(), sqlite3_busy_timeout(db_.get(), milliseconds)); }

std::int64_t Database::last_insert_id() const { return sqlite3_last_insert_rowid(db_.get()); }

int Database::changes() const { return sqlite3_changes(db_.get()); }

// If BEGIN throws, the destructor does not run, so nothing is rolled back.
Transaction::Transaction(Database& db) : db_(db) { db_.execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction()
{
    if (open_) {
        try {
            db_.execute("ROLLBACK");
        } catch (const Error&) {
            // A failed statement may have ended the transaction already.
        }
    }
}

void Transaction::commit()
{
    db_.execute("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    open_ = false;
}

}  // namespace vantora::sql
