#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vantora::sql {

// Any failure of the database; `code` is SQLite's primary result code.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

// One prepared statement. Values are bound by position (1 for the first `?`), and texts and blobs
// are copied at binding, so the caller's buffers may go at once.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bind_blob(int index, std::string_view bytes);
    Statement& bind_null(int index);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& value)
    {
        return value ? bind(index, *value) : bind_null(index);
    }

    // Runs to the next row: true when there is one. Errors throw.
    bool step();
    // Runs a statement that gives no rows, then resets it.
    void run();
    // Ready to run again; the bindings are cleared.
    void reset();

    bool is_null(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    // Text and blob columns alike, as bytes.
    std::string text(int column) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// One open database connection.
class Database {
public:
    // Opens, creating the file when `create`; throws Error.
    Database(const std::filesystem::path& file, bool create);

    // Statements that give no rows and take no parameters, such as the schema.
    void execute(const char* sql);
    Statement prepare(std::string_view sql) const { return Statement(db_.get(), sql); }
    void busy_timeout(int milliseconds);
    std::int64_t last_insert_id() const;
    // Rows changed by the last statement.
    int changes() const;

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Close> db_;
};

// A write transaction that takes the write lock at once (waiting for another writer up to the busy
// timeout), rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool open_ = true;
};

}  // namespace vantora::sql
