// A write that cannot land is kept in memory and retried until it does, without stalling a
// frame and without touching what is already on disk.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/StoreOnDisk.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::on_disk;

// Returns the longest single step in milliseconds. An average would hide one stalled frame among
// many quick ones.
double slowest_frame_ms(World& world, int frames) {
    double worst = 0;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        world.step();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - t0)
                                    .count());
    }
    return worst;
}

TEST(SaveRetryTest, AStoreLockedByAnotherProgramMidRunNeverStallsAFrameAndSavesOnceFree) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    World world;
    auto& store = world.add_service<KeyValueStore>(path);
    // Saved before the lock is taken, so the disk has a known state to compare with:
    // LevelsUnlocked 1 and Coins 100.
    store.set_ints({{"LevelsUnlocked", 1}, {"Coins", 100}});

    test::LogCapture log;
    Database holder(path);
    holder.exec("BEGIN IMMEDIATE");  // another program takes the write lock and keeps it
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.set_ints({{"LevelsUnlocked", 2}, {"Coins", 600}}));
    // Together with the call above this makes 41 attempts. A wait of just 1 ms in each would
    // already break the 20 ms limit below.
    for (int i = 0; i < 40; ++i) store.set_int("Coins", 600 + i);  // a frame of many writes
    double write_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(write_ms, 20) << "one frame's writes waited for the lock";
    EXPECT_LT(slowest_frame_ms(world, 30), 20);

    EXPECT_EQ(store.get_int("LevelsUnlocked", 0), 2) << "memory keeps the unlock";
    // The last pass of the loop wrote 600 + 39.
    EXPECT_EQ(store.get_int("Coins", 0), 639);
    // Keys are counted, not calls: 41 attempts leave only LevelsUnlocked and Coins waiting.
    EXPECT_EQ(store.unsaved(), 2u);
    EXPECT_EQ(store.save_problem(), "another program is using the saved game");
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), 1) << "the disk keeps the last saved state";
    EXPECT_EQ(log.count("could not save"), 1) << "one report per cause, not one per frame";

    holder.exec("COMMIT");
    // The test relies on a retry falling within this many frames, however long the waits between
    // attempts have grown.
    world.step(KeyValueStore::kMaxRetryFrames);
    EXPECT_EQ(store.unsaved(), 0u);
    EXPECT_EQ(store.save_problem(), "");
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), 2);
    // The retry writes the newest value in memory, not the 600 that was refused first.
    EXPECT_EQ(on_disk(path, "Coins"), 639);
    EXPECT_TRUE(log.contains("after"));
}

TEST(SaveRetryTest, AFullDiskKeepsProgressInMemoryAndWritesItOnceThereIsSpace) {
    // Declared before the World so that the store opens through it and is closed before it goes
    // away.
    test::FullDisk disk;
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    World world;
    auto& store = world.add_service<KeyValueStore>(path);
    store.set_ints({{"LevelsUnlocked", 1}, {"Coins", 100}});

    test::LogCapture log;
    disk.set_full(true);
    // Completing level 1: the unlock and the coins go together.
    EXPECT_FALSE(store.set_ints({{"LevelsUnlocked", 2}, {"LevelNo", 2}, {"Coins", 600}}));
    store.erase("ClaimReward");
    world.step(5);
    // Proves that the failure came from the simulated disk and not from something else.
    EXPECT_GT(disk.refused(), 0);
    EXPECT_EQ(store.get_int("LevelsUnlocked", 0), 2) << "the next level stays open";
    EXPECT_EQ(store.get_int("Coins", 0), 600);
    EXPECT_EQ(store.save_problem(), "the disk is full");
    EXPECT_TRUE(log.contains(LogLevel::Error, "the disk is full"));
    // SQLite may roll a transaction back by itself when the disk is full. A further rollback then
    // fails with this message, which must not hide the real cause.
    EXPECT_FALSE(log.contains("no transaction is active"));
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), 1);
    EXPECT_EQ(on_disk(path, "Coins"), 100);

    disk.set_full(false);
    world.step(KeyValueStore::kMaxRetryFrames);
    EXPECT_EQ(store.unsaved(), 0u);
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), 2);
    EXPECT_EQ(on_disk(path, "LevelNo"), 2);
    EXPECT_EQ(on_disk(path, "Coins"), 600);
}

TEST(SaveRetryTest, ProgressThatNeverLandsLeavesTheFileAsItWasLastSaved) {
    test::FullDisk disk;
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    // Held by pointer so that the test can close the store at a chosen moment, while the disk is
    // still full.
    auto store = std::make_unique<KeyValueStore>(path);
    store->set_ints({{"LevelsUnlocked", 3}, {"Coins", 900}});
    disk.set_full(true);
    EXPECT_FALSE(store->set_ints({{"LevelsUnlocked", 4}, {"Coins", 1400}}));
    EXPECT_FALSE(store->flush());
    {
        // Closing while full: reported, and the file keeps its last whole state.
        test::LogCapture log;
        store.reset();
        EXPECT_TRUE(log.contains(LogLevel::Error, "never reached"));
    }
    // Space returns before the reopening, so the checks below depend only on what the file holds.
    disk.set_full(false);
    KeyValueStore reopened(path);
    EXPECT_TRUE(reopened.set_aside_path().empty()) << "nothing half-written";
    // Both values are from the last successful save. A 4 beside 900, or a 3 beside 1400, would
    // mean that half a write had landed.
    EXPECT_EQ(reopened.get_int("LevelsUnlocked", 0), 3);
    EXPECT_EQ(reopened.get_int("Coins", 0), 900);
}

}  // namespace
}  // namespace sr
