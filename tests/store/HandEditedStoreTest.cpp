// Stores edited by hand: a prefs that is not the store's table is set aside like a damaged
// file; values that are not 32-bit integers never reach the game as something else.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "platform/store/KeyValueStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// Opening must notice the wrong shape by itself, before any key is read or written. The old file
// is kept under another name and a working store takes its place.
TEST(HandEditedStoreTest, APrefsOfTheWrongShapeIsSetAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        const char* sql;
    };
    // Each row breaks the expected table in its own way: the key is not unique, prefs is not a
    // table, or the columns differ. SQLite ignores case in table names, so PREFS also occupies the
    // name.
    const Case cases[] = {
        {"no primary key", "CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL);"
                           "INSERT INTO prefs VALUES('Coins', 5)"},
        {"a view", "CREATE TABLE t(key TEXT PRIMARY KEY, value INTEGER);"
                   "INSERT INTO t VALUES('Coins', 5); CREATE VIEW prefs AS SELECT * FROM t"},
        {"an extra column", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER, x);"
                            "INSERT INTO prefs VALUES('Coins', 5, 1)"},
        {"other columns", "CREATE TABLE prefs(name TEXT PRIMARY KEY, v INTEGER);"
                          "INSERT INTO prefs VALUES('Coins', 5)"},
        {"upper case", "CREATE TABLE PREFS(k TEXT PRIMARY KEY, value INTEGER)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.file("prefs.db");
        { Database(path).exec(c.sql); }
        test::LogCapture log;
        KeyValueStore store(path);
        EXPECT_FALSE(store.set_aside_path().empty());
        EXPECT_TRUE(fs::exists(store.set_aside_path()));
        EXPECT_TRUE(log.contains(LogLevel::Error, "damaged"));
        // Coins was 5 in most of the old files, so its absence shows that nothing was copied
        // across.
        EXPECT_FALSE(store.has("Coins"));
        store.set_int("Coins", 9);
        // Shows that the new table takes writes: the 9 is on disk and no key is left waiting.
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(store.unsaved(), 0u);
    }
}

TEST(HandEditedStoreTest, ValuesThatAreNotIntegersOrTooLargeAreReadSafely) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        Database db(path);
        db.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        // An INTEGER column in SQLite still keeps what it cannot convert: 'seven' stays text, 0.5
        // a real and x'00' a blob. The 9000000000 is a valid 64-bit integer but exceeds the 32-bit
        // limit of 2147483647.
        db.exec("INSERT INTO prefs VALUES('Coins', 9000000000), ('LevelNo', -9000000000),"
                "('SelectedCar', 'seven'), ('Graphics', 0.5), ('Car2', x'00'),"
                "('LevelsUnlocked', 4)");
    }
    test::LogCapture log;
    KeyValueStore store(path);
    EXPECT_TRUE(store.set_aside_path().empty()) << "odd values are not damage";
    // Integers that are too large stop at the nearest 32-bit end; cutting off the high bits would
    // give an unrelated number.
    EXPECT_EQ(store.get("Coins"), INT_MAX);
    EXPECT_EQ(store.get("LevelNo"), INT_MIN);
    // Values of another type count as missing, so a caller gets its own default.
    EXPECT_FALSE(store.has("SelectedCar"));
    EXPECT_FALSE(store.has("Graphics"));
    EXPECT_FALSE(store.has("Car2"));
    EXPECT_EQ(store.get("LevelsUnlocked"), 4);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"SelectedCar\""));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "holds 9000000000"));
}

}  // namespace
}  // namespace sr
