// The store refuses what it cannot use and sets aside only what is really damaged: a held,
// unwritable or half-openable store is a clear error with the file untouched.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/KeyValueStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// Files next to the store whose names show it was set aside.
std::vector<std::string> set_aside_copies(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // The side files -wal and -shm are passed over, so a store counts once even if they carry
        // the mark as well.
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(name);
    }
    return out;
}

void seed_store(const std::string& path, int coins) {
    KeyValueStore s(path);
    s.set_int("Coins", coins);
}

// Reads through a plain Database, past KeyValueStore and its checks, so the result is what the
// file itself holds. Gives -1 when there is no such row.
int coins_in(const std::string& path) {
    Database db(path);
    auto q = db.prepare("SELECT value FROM prefs WHERE key = 'Coins'");
    return q.step() ? static_cast<int>(q.column_int(0)) : -1;
}

// Runs `fn` as an ordinary user (root can write read-only files); its result is the
// child's exit status: 0 when `fn` returned true.
bool as_ordinary_user(const std::function<bool()>& fn) {
    // A process that is not root needs no child and runs `fn` directly.
    if (geteuid() != 0) return fn();
    pid_t pid = fork();
    if (pid == 0) {
        // The group has to change first, because a process that has given up root may no longer
        // change it. If either call fails, `fn` does not run and the child reports failure.
        bool ok = setgid(65534) == 0 && setuid(65534) == 0 && fn();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// True only when opening throws a StoreError that contains `part` and is not marked as damage.
// Opening without an error gives false.
bool refused_with(const std::string& path, const std::string& part) {
    try {
        KeyValueStore store(path);
    } catch (const StoreError& e) {
        return std::string(e.what()).find(part) != std::string::npos && !e.is_damage();
    }
    return false;
}

TEST(StoreFaultTest, AStoreHeldByAnotherConnectionIsAnErrorAndStaysUntouched) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    {
        // A plain (rollback journal) database with the player's coins, then held.
        Database db(path);
        db.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        db.exec("INSERT INTO prefs VALUES('Coins', 6000)");
    }
    Database holder(path);
    holder.exec("PRAGMA locking_mode=EXCLUSIVE");
    // BEGIN EXCLUSIVE takes the lock at once instead of at the first write, so in rollback journal
    // mode other connections cannot even read.
    holder.exec("BEGIN EXCLUSIVE");
    try {
        KeyValueStore store(path);
        FAIL() << "opened a held store";
    } catch (const StoreError& e) {
        EXPECT_FALSE(e.is_damage()) << e.what();
        EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    }
    // In exclusive locking mode a commit does not give up the lock. The checks below therefore
    // look only at the folder and do not open the store.
    holder.exec("COMMIT");
    EXPECT_TRUE(set_aside_copies(dir.path()).empty());
    EXPECT_TRUE(fs::exists(path));
}

TEST(StoreFaultTest, ASecondGameProcessOnTheSameStoreIsRefused) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    seed_store(path, 40);
    {
        KeyValueStore first(path);
        // The refusal also applies to a second open within the same process.
        EXPECT_TRUE(refused_with(path, "in use by another skyramp process"));
        // Another process, as a second run would be.
        pid_t pid = fork();
        if (pid == 0) _exit(refused_with(path, "in use") ? 0 : 1);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Writing after both refusals shows that the failed attempts did not disturb the store
        // that is open.
        first.set_int("Coins", 41);
    }
    KeyValueStore after(path);  // free again once the first one is closed
    EXPECT_EQ(after.get_int("Coins", 0), 41);
    EXPECT_TRUE(set_aside_copies(dir.path()).empty());
}

TEST(StoreFaultTest, AJournalThatCannotBeOpenedIsAnErrorNotDamage) {
    // The two names SQLite uses beside a database: the write-ahead log and the rollback journal.
    for (const char* side : {"-wal", "-journal"}) {
        SCOPED_TRACE(side);
        test::TempDir dir;
        std::string path = dir.file("prefs.db");
        seed_store(path, 77);
        fs::create_directory(path + side);  // cannot be opened as a file, not even by root
        // Exceptions of other types are accepted too, but a StoreError must not claim damage. It
        // is thrown again so that the outer macro sees it.
        EXPECT_ANY_THROW({
            try {
                KeyValueStore store(path);
            } catch (const StoreError& e) {
                EXPECT_FALSE(e.is_damage()) << e.what();
                throw;
            }
        });
        EXPECT_TRUE(set_aside_copies(dir.path()).empty());
        // The obstacle has to go before the coins can be read; 77 then shows that the failed open
        // changed nothing.
        fs::remove(path + side);
        EXPECT_EQ(coins_in(path), 77);
    }
}

TEST(StoreFaultTest, AStoreThatCannotBeWrittenIsRefusedAtOpen) {
    struct Case {
        const char* name;
        const char* read_only_file;
    };
    // An empty suffix makes the store file itself the read-only target; "-wal" picks the file
    // beside it.
    for (Case c : {Case{"read-only file", ""}, Case{"read-only journal", "-wal"}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The attempt may run under another user, who needs access to the folder, the store and
        // the lock file. With those open, the read-only target is what remains to cause the
        // refusal.
        fs::permissions(dir.path(), fs::perms::all);
        std::string path = dir.file("prefs.db");
        seed_store(path, 12);
        fs::permissions(path, fs::perms::all);
        fs::permissions(path + ".lock", fs::perms::all);
        std::string target = path + c.read_only_file;
        // SQLite normally deletes the write-ahead log when the last connection closes, so an empty
        // one is made if needed.
        if (!fs::exists(target)) std::ofstream(target).close();
        fs::permissions(target,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Without leftover side files, this case depends on the store file alone.
        if (std::string(c.read_only_file).empty()) {
            fs::remove(path + "-wal");
            fs::remove(path + "-shm");
        }
        EXPECT_TRUE(as_ordinary_user([&] {
            try {
                KeyValueStore store(path);
            } catch (const StoreError& e) {
                return !e.is_damage();
            }
            return false;
        }));
        EXPECT_TRUE(set_aside_copies(dir.path()).empty());
        // Write access comes back before the coins are read; 12 shows that the refused open left
        // the value alone.
        fs::permissions(target, fs::perms::owner_all);
        EXPECT_EQ(coins_in(path), 12);
    }
}

TEST(StoreFaultTest, TwoDamagedFilesInTheSameSecondKeepBothCopies) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    std::vector<std::string> aside;
    for (int i = 0; i < 2; ++i) {
        // Round one writes a file full of 'a'. Round two overwrites the fresh store left by round
        // one with 'b'.
        std::ofstream(path) << std::string(4096, static_cast<char>('a' + i));
        test::LogCapture log;
        // The store closes at the end of each round, so the next round can open the same path.
        KeyValueStore store(path);
        aside.push_back(store.set_aside_path());
    }
    EXPECT_NE(aside[0], aside[1]);
    ASSERT_EQ(set_aside_copies(dir.path()).size(), 2u);
    // The rounds run back to back, so a name built from the time alone could repeat. The first
    // bytes prove that the second copy did not replace the first.
    std::ifstream first(aside[0]), second(aside[1]);
    EXPECT_EQ(static_cast<char>(first.get()), 'a');
    EXPECT_EQ(static_cast<char>(second.get()), 'b');
}

}  // namespace
}  // namespace sr
