/*
 * Wraps one SQLite connection and its prepared statements, turning SQLite failures into
 * StoreError. The constructor opens or creates the file, and prepare() hands out a move-only
 * Statement that owns its compiled SQL and borrows the connection. Callers bind values, call
 * step() until it returns false, read columns after each true, and reset() before running the
 * statement again. The connection and statements are kept as void pointers, which as_db and
 * as_stmt cast back.
 */
#include "platform/store/Database.h"

#include <sqlite3.h>

#include <utility>

namespace sr {

namespace {
sqlite3* as_db(void* p) {
    return static_cast<sqlite3*>(p);
}
sqlite3_stmt* as_stmt(void* p) {
    return static_cast<sqlite3_stmt*>(p);
}

// Reads the connection's latest error, so call it before another SQLite call on that connection
// replaces the error.
[[noreturn]] void fail(void* db, const std::string& what) {
    std::string msg = what;
    int code = 0;
    if (db) {
        msg += ": " + std::string(sqlite3_errmsg(as_db(db)));
        // Keeps the primary code from the low byte: an extended code such as 267 (11 + 256)
        // becomes 11, SQLITE_CORRUPT, which is_damage() can match.
        code = sqlite3_errcode(as_db(db)) & 0xff;
    }
    throw StoreError(msg, code);
}
}  // namespace

bool StoreError::is_damage() const {
    return code_ == SQLITE_NOTADB || code_ == SQLITE_CORRUPT;
}

Database::Database(const std::string& path) : path_(path) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails; it holds the message and must
        // still be closed. It is null when no memory could be had for it.
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw StoreError("cannot open " + path + ": " + msg, rc & 0xff);
    }
    db_ = db;
    // A locked database is retried for up to 2000 ms before a call reports busy.
    sqlite3_busy_timeout(db, 2000);
}

Database::~Database() {
    // The v2 close waits for statements not yet finalized, so a Statement destroyed after its
    // Database can still finalize.
    sqlite3_close_v2(as_db(db_));
}

void Database::exec(const char* sql) {
    char* err = nullptr;
    if (int rc = sqlite3_exec(as_db(db_), sql, nullptr, nullptr, &err); rc != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw StoreError(path_ + ": " + msg, rc & 0xff);
    }
}

Database::Statement Database::prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(as_db(db_), sql, -1, &stmt, nullptr) != SQLITE_OK)
        fail(db_, path_ + ": cannot prepare statement");
    return Statement(db_, stmt);
}

std::string Database::quick_check() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(as_db(db_), "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(db_, path_ + ": cannot check the file");
    }
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        // The error code belongs to the statement until it is finalized.
        std::string msg = path_ + ": cannot check the file: " + sqlite3_errmsg(as_db(db_));
        int code = sqlite3_errcode(as_db(db_)) & 0xff;
        sqlite3_finalize(stmt);
        throw StoreError(msg, code);
    }
    // Takes just the first row: "ok" for a sound file, otherwise the first problem found.
    std::string result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return result;
}

bool Database::read_only() const {
    return sqlite3_db_readonly(as_db(db_), "main") == 1;
}

void Database::set_busy_timeout(int milliseconds) {
    sqlite3_busy_timeout(as_db(db_), milliseconds);
}

bool Database::in_transaction() const {
    return sqlite3_get_autocommit(as_db(db_)) == 0;
}

// Nulls the source's statement so that only one object finalizes it; finalizing null does nothing.
Database::Statement::Statement(Statement&& o) noexcept
    : db_(o.db_), stmt_(std::exchange(o.stmt_, nullptr)) {}

Database::Statement& Database::Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        sqlite3_finalize(as_stmt(stmt_));
        db_ = o.db_;
        stmt_ = std::exchange(o.stmt_, nullptr);
    }
    return *this;
}

Database::Statement::~Statement() {
    sqlite3_finalize(as_stmt(stmt_));
}

Database::Statement& Database::Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(as_stmt(stmt_), index, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Database::Statement& Database::Statement::bind(int index, double value) {
    if (sqlite3_bind_double(as_stmt(stmt_), index, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Database::Statement& Database::Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end after this call.
    if (sqlite3_bind_text(as_stmt(stmt_), index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

Database::Statement& Database::Statement::bind_null(int index) {
    if (sqlite3_bind_null(as_stmt(stmt_), index) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

bool Database::Statement::step() {
    int rc = sqlite3_step(as_stmt(stmt_));
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Copied before the reset, since the message's storage belongs to SQLite.
    std::string msg = sqlite3_errmsg(as_db(db_));
    sqlite3_reset(as_stmt(stmt_));
    throw StoreError(msg, rc & 0xff);
}

void Database::Statement::reset() {
    sqlite3_reset(as_stmt(stmt_));
    // A reset alone keeps the old bindings; once cleared, parameters not bound again read as NULL.
    sqlite3_clear_bindings(as_stmt(stmt_));
}

std::int64_t Database::Statement::column_int(int col) const {
    return sqlite3_column_int64(as_stmt(stmt_), col);
}

double Database::Statement::column_double(int col) const {
    return sqlite3_column_double(as_stmt(stmt_), col);
}

std::string Database::Statement::column_text(int col) const {
    const unsigned char* t = sqlite3_column_text(as_stmt(stmt_), col);
    // NULL becomes an empty string here; column_is_null() tells the two apart.
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

bool Database::Statement::column_is_null(int col) const {
    return sqlite3_column_type(as_stmt(stmt_), col) == SQLITE_NULL;
}

}  // namespace sr
