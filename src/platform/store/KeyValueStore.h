#pragma once
// The persistent key-value store behind PrefsStore: one SQLite file, table
// prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL), WAL with synchronous=NORMAL. Reads
// come from an in-memory copy loaded at open, and that copy is the truth: a write changes it
// first and is then committed at once, so a killed process loses no write that landed.
//
// A write that cannot land (another program holds the lock, the disk is full) is kept and
// retried at the end of the following frames (more widely spaced while it keeps failing, at
// most kMaxRetryFrames apart) and by flush() (pause, quit), until it does; the values
// in memory hold meanwhile. Waits for a lock are short (kBusyMs), so a held store never stalls
// a frame. Everything unsaved goes in one transaction, so keys written together land together.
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

class KeyValueStore : public System {
  public:
    static constexpr const char* kInMemory = ":memory:";
    // The longest a write waits for another connection's lock.
    static constexpr int kBusyMs = 3;
    // The most frames between two tries of a write that keeps failing (half a second).
    static constexpr int kMaxRetryFrames = 30;

    // $XDG_DATA_HOME/skyramp/prefs.db, or ~/.local/share/skyramp/prefs.db.
    static std::string default_path();

    // Creates the folder when needed. Throws StoreError when the file cannot be opened or
    // written (an unwritable folder or file, a read-only journal), or is in use.
    explicit KeyValueStore(std::string path = kInMemory);
    ~KeyValueStore() override;

    std::optional<std::int32_t> get(std::string_view key) const;
    std::int32_t get_int(std::string_view key, std::int32_t fallback) const;
    // The value holds at once; a write that fails is kept and retried (see above).
    void set_int(std::string_view key, std::int32_t value);
    // All of them in one transaction: on disk all land or none; in memory all hold at once.
    // Returns whether they reached the disk now.
    bool set_ints(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    bool has(std::string_view key) const { return get(key).has_value(); }
    void erase(std::string_view key);

    // Tries to write what is unsaved; true when nothing is left unsaved.
    bool flush();
    // Keys whose value in memory has not reached the disk yet.
    std::size_t unsaved() const { return pending_.size(); }
    // Why the last write failed, in the player's words ("the disk is full"); empty while
    // everything is saved.
    const std::string& save_problem() const { return problem_; }

    void end_frame() override;

    // A scratch store in memory in place of this one until it is put back: a fresh one (no
    // keys), whose writes reach no disk; put back, the saved keys (and any write still
    // waiting to land) are as they were. A replay watched in the game plays in it.
    void use_scratch(bool on);
    bool scratch() const { return scratch_; }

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
    void check_shape();
    void set_aside(const std::string& reason);
    void remember(std::string_view key, std::optional<std::int32_t> value);
    void write_pending();

    std::string path_;
    int lock_fd_ = -1;
    std::string set_aside_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Database::Statement> upsert_;
    std::unique_ptr<Database::Statement> delete_;
    std::unordered_map<std::string, std::int32_t, Hash, std::equal_to<>> values_;
    // Unsaved changes; nullopt erases the key.
    std::unordered_map<std::string, std::optional<std::int32_t>, Hash, std::equal_to<>> pending_;
    std::string problem_;
    int failed_attempts_ = 0;
    bool tried_this_frame_ = false;
    int frames_since_try_ = 0;
    bool scratch_ = false;
    std::unordered_map<std::string, std::int32_t, Hash, std::equal_to<>> kept_values_;
    std::unordered_map<std::string, std::optional<std::int32_t>, Hash, std::equal_to<>>
        kept_pending_;
};

}  // namespace sr
