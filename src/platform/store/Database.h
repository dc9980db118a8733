#pragma once
// A small RAII face on one SQLite database file: statements with bound parameters only, so
// no value ever becomes part of SQL text. Errors raise StoreError.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sr {

class StoreError : public std::runtime_error {
  public:
    explicit StoreError(const std::string& what, int code = 0)
        : std::runtime_error(what), code_(code) {}
    // SQLite's primary result code (0 when the error did not come from SQLite).
    int code() const { return code_; }
    // The file itself is damaged: SQLite says it is not a database or is malformed, or its
    // check found damage. Locks, unopenable journals and I/O errors are not damage.
    bool is_damage() const;

  private:
    int code_;
};

class Database {
  public:
    class Statement {
      public:
        Statement(Statement&&) noexcept;
        Statement& operator=(Statement&&) noexcept;
        ~Statement();
        Statement& bind(int index, std::int64_t value);
        Statement& bind(int index, double value);
        Statement& bind(int index, std::string_view value);
        Statement& bind_null(int index);
        // True while there is a row to read.
        bool step();
        void reset();
        std::int64_t column_int(int col) const;
        double column_double(int col) const;
        std::string column_text(int col) const;
        bool column_is_null(int col) const;

      private:
        friend class Database;
        Statement(void* db, void* stmt) : db_(db), stmt_(stmt) {}
        void* db_;
        void* stmt_;
    };

    // Opens (creating) the file; ":memory:" for a private in-memory database.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const { return path_; }
    void exec(const char* sql);
    Statement prepare(const char* sql);
    // "ok" when the file is sound; otherwise the first problem the check reports. Throws
    // StoreError (with SQLite's code) when the check cannot run at all (locked, I/O error).
    std::string quick_check();
    // Opened read-only because the file cannot be written.
    bool read_only() const;
    // How long a statement waits for another connection's lock before SQLITE_BUSY.
    void set_busy_timeout(int milliseconds);
    // Inside BEGIN … COMMIT (SQLite ends a transaction on its own after some errors).
    bool in_transaction() const;

  private:
    std::string path_;
    void* db_ = nullptr;
};

}  // namespace sr
