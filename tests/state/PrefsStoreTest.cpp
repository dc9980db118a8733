/*
 * Checks three layers: the PrefsStore calls, the SQLite-backed KeyValueStore beneath them, and the
 * event lines written through Analytics. PrefsStore and Analytics calls name no store or log, so
 * their tests first create a World that holds the service. The KeyValueStore tests open a file in
 * a temporary folder directly. Where lasting storage matters they close the store, often by ending
 * a block, and open the same path again, because a read from the first store could be answered
 * from memory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "state/Analytics.h"
#include "state/PrefsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

TEST(PrefsStoreTest, GetBoolIsTrueExactlyWhenTheStoredIntegerIsOne) {
    World world;
    struct Case {
        const char* what;
        // An empty optional means the key is missing, which differs from a stored 0: only a
        // missing key lets the fallback through.
        std::optional<int> stored;
        bool fallback;
        bool expected;
    };
    const Case cases[] = {
        {"missing, default true", std::nullopt, true, true},
        {"missing, default false", std::nullopt, false, false},
        {"stored 1", 1, false, true},
        {"stored 0", 0, true, false},
        {"stored 2", 2, true, false},
        {"stored -1", -1, true, false},
    };
    for (const Case& c : cases) {
        // The World is shared by all rows, so the key is erased first; otherwise a "missing" row
        // would depend on the rows before it.
        world.service_or_add<KeyValueStore>().erase("isShowRateUs");
        if (c.stored) PrefsStore::SetInt("isShowRateUs", *c.stored);
        EXPECT_EQ(PrefsStore::GetBool("isShowRateUs", c.fallback), c.expected) << c.what;
    }
    PrefsStore::SetBool("isShowRateUs", false);
    // The default of 7 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(PrefsStore::GetInt("isShowRateUs", 7), 0) << "booleans share the integer key";
}

TEST(PrefsStoreTest, MissingKeysYieldTheCallersDefaultAndKeysAreCaseSensitive) {
    World world;
    EXPECT_EQ(PrefsStore::GetInt("LevelsUnlocked", 1), 1);
    EXPECT_EQ(PrefsStore::GetInt("LevelsUnlocked"), 0);
    PrefsStore::SetInt("Coins", 120);
    EXPECT_EQ(PrefsStore::GetInt("coins", -1), -1);
    EXPECT_EQ(PrefsStore::Key("Car", 3), "Car3");
    PrefsStore::SetInt("Coins", INT_MIN);
    // Access by plain name has no range, so even INT_MIN comes back unchanged.
    EXPECT_EQ(PrefsStore::GetInt("Coins"), INT_MIN);
}

TEST(KeyValueStoreTest, ValuesSurviveReopeningAndKeysAreOnlyData) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    // Pasted into a statement as text, this key would end the string literal and drop the table.
    // Reading the other keys back later shows that it was handled as a plain value.
    const std::string hostile = "x'); DROP TABLE prefs; --";
    {
        KeyValueStore store(path);
        store.set_int("Coins", 507);
        store.set_int("LevelsUnlocked", 31);
        store.set_int(hostile, 5);
        store.set_int("Coins", 1007);
    }
    // The first store is closed by now, so these values come from the file. Coins was written
    // twice and must hold the later 1007, not 507.
    KeyValueStore again(path);
    EXPECT_EQ(again.get_int("Coins", 0), 1007);
    EXPECT_EQ(again.get_int("LevelsUnlocked", 0), 31);
    EXPECT_EQ(again.get_int(hostile, 0), 5);
    EXPECT_TRUE(again.set_aside_path().empty());
}

TEST(KeyValueStoreTest, WritesAreCommittedAtOnceForOtherReaders) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    KeyValueStore writer(path);
    writer.set_int("Screenshot", 4);
    // A second connection sees the write while the first is still open (as after a kill).
    Database reader(path);
    auto q = reader.prepare("SELECT value FROM prefs WHERE key = ?1");
    // SQLite numbers bound parameters from 1 but result columns from 0, hence the 1 here and the 0
    // below.
    q.bind(1, std::string_view("Screenshot"));
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.column_int(0), 4);
}

TEST(KeyValueStoreTest, SeveralKeysAreWrittenTogetherOrNotAtAll) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    {
        KeyValueStore store(path);
        store.set_int("Coins", 6000);
        // This pair lands, so Coins 1000 and Car3 0 become the last state on disk, which the
        // reopened store must show.
        EXPECT_TRUE(store.set_ints({{"Coins", 1000}, {"Car3", 0}}));
        // A store that refuses writes keeps both keys in memory and neither on disk.
        store.database().exec("PRAGMA query_only=1");
        test::LogCapture log;
        // The connection now refuses writes, so the call reports failure, yet the reads below
        // already see the new values from memory.
        EXPECT_FALSE(store.set_ints({{"Coins", 0}, {"Car4", 0}}));
        EXPECT_EQ(store.get_int("Coins", -1), 0);
        EXPECT_EQ(store.get_int("Car4", 1), 0);
        // Counts the keys still waiting, here Coins and Car4.
        EXPECT_EQ(store.unsaved(), 2u);
    }
    // The first store closed with query_only still on, so closing could not save the waiting pair
    // either. Coins is therefore 1000, not 0, and Car4 was never created.
    KeyValueStore again(path);
    EXPECT_EQ(again.get_int("Coins", -1), 1000);
    EXPECT_EQ(again.get_int("Car3", 1), 0);
    EXPECT_FALSE(again.has("Car4"));
}

TEST(PrefsStoreTest, CatalogueKeysCarryTheirDefaults) {
    World world;
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 1);
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlockedOnResults), 0);
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), 1);
    EXPECT_EQ(PrefsStore::GetInt(keys::Car, 3), 1) << "vehicles start locked";
    EXPECT_EQ(PrefsStore::GetInt(keys::Cars, 3), 0) << "garage cards start locked";
    EXPECT_TRUE(PrefsStore::GetBool(keys::isShowRateUs));
    // SetInts takes finished key names, so a member of a family has to be built from its prefix
    // and number, here "Car3".
    PrefsStore::SetInts({{keys::Coins.name, 5}, {PrefsStore::Key(keys::Car.prefix, 3), 0}});
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 5);
    EXPECT_EQ(PrefsStore::GetInt("Car3", 1), 0);
}

TEST(KeyValueStoreTest, DamagedFilesAreSetAsideAndReported) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    };
    // The first row is no database at all. The second starts as a real store and is broken inside,
    // so its file header still looks right.
    const Case cases[] = {
        {"not a database",
         [](const std::string& p) { std::ofstream(p) << std::string(4096, 'x'); }},
        {"malformed page",
         [](const std::string& p) {
             {
                 // The inner block closes the store before its file is overwritten from outside.
                 // The 400 keys make the file grow past the pages to be damaged.
                 KeyValueStore s(p);
                 for (int i = 0; i < 400; ++i) s.set_int("key" + std::to_string(i), i);
             }
             // Overwrite the b-tree headers of pages 2 to 4.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             std::string junk(16, '\x7f');
             // SQLite counts pages from 1, so offset 4096 * 1 is the start of page 2. Page 1, with
             // the file header, stays intact.
             for (int page = 1; page <= 3; ++page) {
                 f.seekp(4096 * page);
                 f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
             }
         }},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        std::string path = dir.file("prefs.db");
        c.damage(path);
        // Capturing starts after the damage is done, so only messages from opening the damaged
        // file count.
        test::LogCapture log;
        {
            KeyValueStore store(path);
            EXPECT_FALSE(store.set_aside_path().empty()) << c.what;
            EXPECT_TRUE(fs::exists(store.set_aside_path())) << c.what;
            EXPECT_NE(store.set_aside_path().find("prefs.db.corrupt-"), std::string::npos)
                << c.what;
            EXPECT_TRUE(log.contains(LogLevel::Error, path)) << c.what;
            // The malformed file did hold key1 = 1, so getting the default shows that no old rows
            // were carried over.
            EXPECT_EQ(store.get_int("key1", -1), -1) << c.what << ": fresh store";
            store.set_int("Coins", 3);
        }
        // A second opening shows that the replacement is a lasting file at the original path, not
        // just a store in memory.
        KeyValueStore reopened(path);
        EXPECT_EQ(reopened.get_int("Coins", 0), 3) << c.what;
    }
}

TEST(KeyValueStoreTest, AnEmptyFileIsAFreshStoreNotDamage) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    // Creates a file of zero bytes, which SQLite accepts as a new database.
    std::ofstream(path).close();
    KeyValueStore store(path);
    EXPECT_TRUE(store.set_aside_path().empty());
    store.set_int("Coins", 1);
    EXPECT_EQ(store.get_int("Coins", 0), 1);
}

TEST(KeyValueStoreTest, AFolderThatCannotBeMadeIsAClearError) {
    test::TempDir dir;
    std::ofstream(dir.file("plain-file")) << "x";
    try {
        // A folder would have to be made beneath a plain file, which the file system refuses. The
        // error must name the path so that a player can find the cause.
        KeyValueStore store(dir.file("plain-file/skyramp/prefs.db"));
        FAIL() << "opened a store under a plain file";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("plain-file"), std::string::npos) << e.what();
    }
}

TEST(KeyValueStoreTest, AnUnwritableFolderIsAClearError) {
    // Permission bits do not stop root, so the expected error would never come.
    if (geteuid() == 0) GTEST_SKIP() << "root can write anywhere";
    test::TempDir dir;
    fs::path locked = dir.file("locked");
    fs::create_directory(locked);
    // Without the write permission no file can be created in the folder, although it can still be
    // entered and listed.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(KeyValueStore((locked / "prefs.db").string()), StoreError);
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(AnalyticsTest, EventsAreKeptAndWrittenAsJsonLines) {
    test::TempDir dir;
    std::string path = dir.file("events.jsonl");
    {
        World world;
        world.add_service<AnalyticsSdk>(path);
        // Three steps bring the frame number to 3, which both the event in memory and its JSON
        // line must carry.
        world.step(3);
        Analytics::LogEvent("LevelProgression", "Started", Analytics::level(7));
        Analytics::LogEvent("MainMenuEvents", "ButtonClick", "say \"hi\"");
        auto& events = world.service<AnalyticsSdk>()->events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].value, "Level7");
        EXPECT_EQ(events[0].frame, 3);
    }
    // The block above has ended the World and its AnalyticsSdk, so the lines are complete before
    // they are read.
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_NE(first.find(R"("event":"LevelProgression")"), std::string::npos) << first;
    EXPECT_NE(first.find(R"("frame":3)"), std::string::npos) << first;
    // The quotes must appear escaped in the file; bare ones would end the JSON string early.
    EXPECT_NE(second.find(R"(say \"hi\")"), std::string::npos) << second;
}

}  // namespace
}  // namespace sr
