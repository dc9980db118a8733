#pragma once
// The persistent key-value store behind PrefsStore: one SQLite file, table
// prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL), WAL with synchronous=NORMAL. Every
// write is committed at once, so a killed process loses no write that returned. Reads come
// from an in-memory copy loaded at open.
//
// A damaged file is never used silently: it is moved aside as <file>.corrupt-<unix time>
// (with -2, -3… when that name is taken), the problem is logged (naming the file) and printed
// on stderr, and a fresh store starts. Only real damage does that: a store another process
// holds, a journal that cannot be opened, an I/O error or a file that cannot be written is a
// StoreError, with the file left as it is.
//
// One game process per store: <file>.lock is held (flock) while the store is open, and a
// second open of the same file (from another process or this one) is refused.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/store/Database.h"

namespace sr {

class KeyValueStore : public Service {
  public:
    static constexpr const char* kInMemory = ":memory:";

    // $XDG_DATA_HOME/skyramp/prefs.db, or ~/.local/share/skyramp/prefs.db.
    static std::string default_path();

    // Creates the folder when needed. Throws StoreError when the file cannot be opened or
    // written (an unwritable folder or file, a read-only journal), or is in use.
    explicit KeyValueStore(std::string path = kInMemory);
    ~KeyValueStore() override;

    std::optional<std::int32_t> get(std::string_view key) const;
    std::int32_t get_int(std::string_view key, std::int32_t fallback) const;
    // A failed write is logged; the value still holds for this run.
    void set_int(std::string_view key, std::int32_t value);
    // All of them in one transaction; on a failed commit none is kept, in memory or on disk.
    // Returns false (and logs) when the write failed.
    bool set_ints(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    bool has(std::string_view key) const { return get(key).has_value(); }
    void erase(std::string_view key);

    const std::string& path() const { return path_; }
    // Where a damaged file was moved at open; empty when it was sound.
    const std::string& set_aside_path() const { return set_aside_; }
    // The same database, for the stand-ins that keep tables of their own (notifications).
    Database& database() { return *db_; }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    void lock();
    void open_checked();
    void set_aside(const std::string& reason);

    std::string path_;
    int lock_fd_ = -1;
    std::string set_aside_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Database::Statement> upsert_;
    std::unique_ptr<Database::Statement> delete_;
    std::unordered_map<std::string, std::int32_t, Hash, std::equal_to<>> values_;
};

}  // namespace sr
