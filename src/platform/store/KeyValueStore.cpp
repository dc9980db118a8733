/*
 * Keeps integer preferences in memory and commits their changes to SQLite in batches. Opening
 * takes the lock, then open_checked loads values_, with one more try after set_aside when the file
 * is damaged. A change goes through remember, which updates values_ and queues it in pending_,
 * then write_pending, which may call flush to commit the whole queue. A failed flush keeps the
 * queue and sets problem_ and failed_attempts_, from which write_pending and end_frame decide when
 * to try again. Teardown order matters: statements, then database, then lock.
 */
#include "platform/store/KeyValueStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace sr {

namespace fs = std::filesystem;

std::string KeyValueStore::default_path() {
    return (fs::path(user_data_folder()) / "prefs.db").string();
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    if (path_ != kInMemory) {
        fs::path folder = fs::path(path_).parent_path();
        std::error_code ec;
        if (!folder.empty() && !fs::exists(folder, ec)) fs::create_directories(folder, ec);
        if (ec)
            throw StoreError("cannot create the store's folder " + folder.string() + ": " +
                             ec.message());
        // Taken before SQLite touches the file, so the check, the move aside and the fresh start
        // all happen while no other store has it open. An in-memory store has no file to share and
        // skips this.
        lock();
    }
    try {
        try {
            open_checked();
        } catch (const StoreError& e) {
            // A busy or read-only file leaves here with its data untouched; only damage goes on to
            // be moved. The second open_checked is not guarded again: if the fresh file fails too,
            // the error reaches the outer handler and the caller.
            if (!e.is_damage()) throw;
            set_aside(e.what());
            open_checked();
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, and lock_fd_ is a
        // plain int, so the descriptor has to be closed here or the lock would outlive the failed
        // open.
        upsert_.reset();
        delete_.reset();
        db_.reset();
        if (lock_fd_ >= 0) ::close(lock_fd_);
        throw;
    }
}

KeyValueStore::~KeyValueStore() {
    // The last try for queued changes needs the prepared statements, so it comes before they are
    // released.
    if (db_ && upsert_ && !flush())
        log_error(pending_.size(), " key(s) never reached ", path_, ": ", problem_);
    upsert_.reset();
    delete_.reset();
    db_.reset();
    if (lock_fd_ >= 0) ::close(lock_fd_);  // releases the lock
}

void KeyValueStore::lock() {
    std::string lock_path = path_ + ".lock";
    // The lock sits on a file of its own, so set_aside can rename the database without carrying
    // the lock away. O_CLOEXEC keeps a program started with exec from inheriting the descriptor
    // and holding the lock after this store closes.
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw StoreError("cannot open the store's lock file " + lock_path + ": " +
                         std::strerror(errno));
    // LOCK_NB makes a held lock fail at once instead of blocking startup. flock belongs to the
    // open file description, so a second open within this process conflicts as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            throw StoreError("the store " + path_ +
                             " is in use by another skyramp process; close that one first");
        throw StoreError("cannot lock the store " + path_ + ": " + std::strerror(err));
    }
    lock_fd_ = fd;
}

// Also serves the second try after set_aside, so it starts by dropping what an earlier try left,
// statements before their connection. Any step may throw; the constructor then cleans up.
void KeyValueStore::open_checked() {
    constexpr int kSqliteCorrupt = 11, kSqliteReadOnly = 8;
    upsert_.reset();
    delete_.reset();
    db_ = std::make_unique<Database>(path_);
    if (db_->read_only())
        throw StoreError("the store " + path_ + " cannot be written (read-only)", kSqliteReadOnly);
    std::string check = db_->quick_check();
    if (check != "ok") throw StoreError(path_ + " failed its check: " + check, kSqliteCorrupt);
    // In WAL mode with synchronous=NORMAL a commit survives the death of the process, while a
    // power cut may lose the latest commits without corrupting the file.
    db_->exec("PRAGMA journal_mode=WAL");
    db_->exec("PRAGMA synchronous=NORMAL");
    // Must precede the CREATE below: IF NOT EXISTS accepts whatever is already called prefs,
    // whatever its columns.
    check_shape();
    db_->exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    // A real write (the header's user version, unchanged) proves the file and its journal
    // take writes now, rather than every save failing later.
    {
        auto version = db_->prepare("PRAGMA user_version");
        std::int64_t v = version.step() ? version.column_int(0) : 0;
        db_->exec(("PRAGMA user_version = " + std::to_string(v)).c_str());
    }
    values_.clear();
    // SQLite types each value, not the column, so text can sit in an INTEGER column. typeof
    // exposes such rows; they are skipped here but stay on disk until their key is set or erased.
    auto all = db_->prepare("SELECT key, value, typeof(value) FROM prefs");
    while (all.step()) {
        std::string key = all.column_text(0);
        if (all.column_text(2) != "integer") {
            log_warning("the saved \"", key, "\" in ", path_, " is not a number (",
                        all.column_text(2), "); its default applies");
            continue;
        }
        const std::int64_t v = all.column_int(1);
        // A stored 3000000000 becomes 2147483647 in memory. The row keeps its old number until the
        // key is next written.
        const std::int64_t kept = std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX);
        if (kept != v)
            log_warning("the saved \"", key, "\" in ", path_, " holds ", v,
                        ", more than a key holds; using ", kept);
        values_[std::move(key)] = static_cast<std::int32_t>(kept);
    }
    upsert_ = std::make_unique<Database::Statement>(
        db_->prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
    delete_ =
        std::make_unique<Database::Statement>(db_->prepare("DELETE FROM prefs WHERE key = ?1"));
    // Set last, so the short wait applies to saves during play and not to the check and load
    // above.
    db_->set_busy_timeout(kBusyMs);
}

// A file whose prefs is not the table this store made (a view, a table without its key) is
// as unusable as a damaged one.
void KeyValueStore::check_shape() {
    constexpr int kSqliteCorrupt = 11;
    // SQLite compares table names without regard to case, so a table called Prefs would also
    // answer to prefs and has to be examined.
    auto kind = db_->prepare("SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE");
    if (!kind.step()) return;  // a fresh file
    const std::string type = kind.column_text(0);
    if (type != "table")
        throw StoreError(path_ + " holds a " + type + " named prefs, not its table",
                         kSqliteCorrupt);
    struct Column {
        std::string name, type;
        bool not_null;
        int pk;
    };
    std::vector<Column> columns;
    auto info = db_->prepare("PRAGMA table_info(prefs)");
    while (info.step())
        columns.push_back({info.column_text(1), info.column_text(2), info.column_int(3) != 0,
                           static_cast<int>(info.column_int(5))});
    // table_info gives pk as the column's 1-based place in the primary key, or 0 outside it.
    // Requiring 1 for key and 0 for value rules out a composite key, under which the upsert's ON
    // CONFLICT(key) would have no matching constraint.
    const bool sound = columns.size() == 2 && columns[0].name == "key" &&
                       columns[0].pk == 1 && columns[1].name == "value" && columns[1].pk == 0;
    if (!sound)
        throw StoreError(path_ + " has a prefs table of the wrong shape (it needs key TEXT "
                         "PRIMARY KEY, value INTEGER NOT NULL)",
                         kSqliteCorrupt);
}

// Closes the connection before renaming, because SQLite must not have the file open while it and
// its journals change names.
void KeyValueStore::set_aside(const std::string& reason) {
    upsert_.reset();
    delete_.reset();
    db_.reset();
    long long now = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Never over an earlier copy (two damaged files in the same second keep both).
    std::error_code ec;
    const std::string base = path_ + ".corrupt-" + std::to_string(now);
    set_aside_ = base;
    // With now = 100 the names tried are prefs.db.corrupt-100, then prefs.db.corrupt-100-2, and so
    // on. A leftover -wal blocks a name too, since SQLite would pair it with the copy placed
    // there.
    for (int n = 2; fs::exists(set_aside_, ec) || fs::exists(set_aside_ + "-wal", ec); ++n)
        set_aside_ = base + "-" + std::to_string(n);
    fs::rename(path_, set_aside_, ec);
    if (ec)
        throw StoreError("the store " + path_ + " is damaged (" + reason +
                         ") and cannot be moved aside: " + ec.message());
    // A journal of the damaged file must not be replayed into the fresh one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = path_ + suffix;
        if (fs::exists(side, ec)) fs::rename(side, set_aside_ + suffix, ec);
    }
    log_error("the store ", path_, " is damaged (", reason, "); moved it to ", set_aside_,
              " and started a fresh store");
    std::fprintf(stderr,
                 "skyramp: saved data in %s was damaged (%s); it was moved to %s and a fresh store "
                 "was started\n",
                 path_.c_str(), reason.c_str(), set_aside_.c_str());
}

std::optional<std::int32_t> KeyValueStore::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::int32_t KeyValueStore::get_int(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

// Keeps one queued entry per key, the latest: setting 5 and then 7 while the store is held writes
// only 7, and a set followed by an erase becomes a delete. Erasing an absent key still queues a
// delete.
void KeyValueStore::remember(std::string_view key, std::optional<std::int32_t> value) {
    if (value) {
        if (auto it = values_.find(key); it != values_.end())
            it->second = *value;
        else
            values_.emplace(std::string(key), *value);
    } else if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
    if (auto it = pending_.find(key); it != pending_.end())
        it->second = value;
    else
        pending_.emplace(std::string(key), value);
}

void KeyValueStore::set_int(std::string_view key, std::int32_t value) {
    remember(key, value);
    write_pending();
}

bool KeyValueStore::set_ints(
    std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    // Everything is queued before the single write, which puts the keys in one transaction. When a
    // key is listed twice, the later value wins.
    for (const auto& [key, value] : values) remember(key, value);
    write_pending();
    return pending_.empty();
}

void KeyValueStore::erase(std::string_view key) {
    remember(key, std::nullopt);
    write_pending();
}

void KeyValueStore::use_scratch(bool on) {
    // Repeating the current state must do nothing: a second switch on would overwrite the kept
    // maps with scratch values.
    if (on == scratch_) return;
    if (on) {
        // Whatever this cannot save moves into kept_pending_ and waits there until the scratch
        // store is put back.
        flush();
        kept_values_ = std::move(values_);
        kept_pending_ = std::move(pending_);
        // A moved-from map is valid but its contents are unspecified, so clearing is what makes
        // the scratch store start empty.
        values_.clear();
        pending_.clear();
    } else {
        values_ = std::move(kept_values_);
        pending_ = std::move(kept_pending_);
        kept_values_.clear();
        kept_pending_.clear();
    }
    scratch_ = on;
}

void KeyValueStore::write_pending() {
    // One failed try a frame: while the store is held, later writes of the frame only queue.
    if (tried_this_frame_ && !problem_.empty()) return;
    tried_this_frame_ = true;
    frames_since_try_ = 0;
    flush();
}

void KeyValueStore::end_frame() {
    // While the store keeps failing, tries spread out (1, 2, 4 … frames apart, at most
    // kMaxRetryFrames) so a held lock costs a frame its short wait only now and then.
    if (!pending_.empty() && !(tried_this_frame_ && !problem_.empty()) &&
        ++frames_since_try_ >= std::min(1 << std::min(failed_attempts_, 10), kMaxRetryFrames)) {
        frames_since_try_ = 0;
        flush();
    }
    tried_this_frame_ = false;
}

namespace {
// What the player is told, from SQLite's primary result code.
std::string cause_of(const StoreError& e) {
    switch (e.code()) {
        case 13: return "the disk is full";                        // SQLITE_FULL
        case 5:                                                    // SQLITE_BUSY
        case 6: return "another program is using the saved game";  // SQLITE_LOCKED
        case 8: return "the saved game cannot be written";         // SQLITE_READONLY
        case 10: return "the disk reported an error";              // SQLITE_IOERR
        case 3:                                                    // SQLITE_PERM
        case 23: return "the saved game may not be written";       // SQLITE_AUTH
        default: return e.what();
    }
}
}  // namespace

bool KeyValueStore::flush() {
    // Scratch changes already live in values_, so dropping the queue is all that saving means
    // here, and the database is not touched.
    if (scratch_) pending_.clear();
    if (pending_.empty()) return true;
    try {
        // IMMEDIATE takes the write lock up front, so a held store fails here before any row is
        // written and no rollback is needed.
        db_->exec("BEGIN IMMEDIATE");
        try {
            for (const auto& [key, value] : pending_) {
                Database::Statement& st = value ? *upsert_ : *delete_;
                // A statement that has been stepped must be reset before it can be bound again for
                // the next key.
                st.reset();
                st.bind(1, std::string_view(key));
                if (value) st.bind(2, static_cast<std::int64_t>(*value));
                st.step();
            }
            db_->exec("COMMIT");
        } catch (const StoreError&) {
            upsert_->reset();
            delete_->reset();
            // A full disk or an I/O error ends the transaction on its own; rolling back then
            // would only replace the real cause with "no transaction is active".
            if (db_->in_transaction()) {
                try {
                    db_->exec("ROLLBACK");
                } catch (const StoreError& r) {
                    log_warning("rollback on ", path_, " failed: ", r.what());
                }
            }
            throw;
        }
    } catch (const StoreError& e) {
        std::string cause = cause_of(e);
        // Logged only when the cause changes, so a disk that stays full gives one line instead of
        // one for each retry.
        if (cause != problem_)
            log_error("could not save ", pending_.size(), " key(s) to ", path_, ": ", cause, " (",
                      e.what(), "); keeping them in memory and retrying");
        problem_ = std::move(cause);
        ++failed_attempts_;
        return false;
    }
    if (failed_attempts_ > 0)
        log_info("saved ", pending_.size(), " key(s) to ", path_, " after ", failed_attempts_,
                 " failed attempt(s)");
    // Reached only after COMMIT; clearing earlier would lose the changes if the commit failed.
    pending_.clear();
    problem_.clear();
    failed_attempts_ = 0;
    return true;
}

}  // namespace sr
