// Whole runs with a store that cannot take writes for a while: the game plays on from memory,
// tells the player, and saves once the store takes writes again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RunKit.h"
#include "app/App.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "platform/ui/Text.h"
#include "state/SaveNotice.h"
#include "support/FullDisk.h"
#include "support/RunApp.h"
#include "support/StoreOnDisk.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::on_disk;

// The notice's line while it is up; empty while it is hidden.
std::string notice_shown(World& w) {
    SaveNotice* n = w.find_object_of_type<SaveNotice>();
    if (!n || !n->label || !n->label->game_object().active_in_hierarchy()) return {};
    return n->label->text();
}

using test::run;

TEST(SaveFaultRunTest, AFullDiskKeepsTheUnlockInPlayShowsTheNoticeAndSavesOnceThereIsSpace) {
    test::FullDisk disk;
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    test::Game game(7, {1, 2}, true, path);
    game.world->load_scene(0);
    disk.set_full(true);
    std::string seen;
    ASSERT_TRUE(game.run_until(
        [&] {
            if (seen.empty()) seen = notice_shown(*game.world);
            return game.world->quit_requested();
        },
        600));
    const auto summary = game.report->summary();
    ASSERT_EQ(summary["levels"].size(), 2u) << "level 2 was refused as locked: " << summary.dump();
    EXPECT_EQ(summary["levels"][1]["result"], "complete");
    EXPECT_EQ(seen, "Progress not saved yet: the disk is full");
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 3);
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), -1) << "nothing reached the full disk";

    disk.set_full(false);
    // The run has quit; a few more frames, as a player would leave the game open.
    for (int i = 0; i <= KeyValueStore::kMaxRetryFrames; ++i) game.world->frame(1.0 / 60);
    EXPECT_EQ(notice_shown(*game.world), "");
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), 3);
    EXPECT_EQ(on_disk(path, "Coins"), PrefsStore::GetInt(keys::Coins));
}

TEST(SaveFaultRunTest, AStoreHeldByAnotherProgramMidRunStallsNoFrameAndSavesWhenReleased) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    test::Game game(7, {1}, true, path);
    game.world->load_scene(0);
    game.world->step(1);
    Database holder(path);
    holder.exec("BEGIN IMMEDIATE");
    std::vector<double> frame_ms;
    std::string seen;
    const double end = game.world->time().unscaled_time + 300;
    while (!game.world->quit_requested() && game.world->time().unscaled_time < end) {
        auto t0 = std::chrono::steady_clock::now();
        game.world->step(1);
        frame_ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        if (seen.empty()) seen = notice_shown(*game.world);
    }
    ASSERT_TRUE(game.world->quit_requested());
    std::sort(frame_ms.begin(), frame_ms.end());
    std::printf("store held by another program: %zu frames, slowest %.2f ms, median %.3f ms\n",
                frame_ms.size(), frame_ms.back(), frame_ms[frame_ms.size() / 2]);
    // A frame that waits on the lock waits SQLite's busy timeout (seconds by default); the
    // bound sits far above what a loaded machine or a sanitizer build adds to a frame.
    EXPECT_LT(frame_ms.back(), 100) << "slowest of " << frame_ms.size() << " frames, median "
                                   << frame_ms[frame_ms.size() / 2];
    EXPECT_EQ(seen, "Progress not saved yet: another program is using the saved game");
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 2);
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), -1);

    holder.exec("COMMIT");
    for (int i = 0; i <= KeyValueStore::kMaxRetryFrames; ++i) game.world->frame(1.0 / 60);
    EXPECT_EQ(notice_shown(*game.world), "");
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), 2);
    EXPECT_EQ(on_disk(path, "LevelNo"), 2);
}

TEST(SaveFaultRunTest, AtQuitProgressThatStillCannotBeSavedExitsWithThree) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        test::FullDisk disk;
        // The disk fills once the game has opened its store (a full disk at open is refused).
        std::thread fill([&] {
            while (!std::filesystem::exists(path + "-wal"))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            disk.set_full(true);
        });
        const int code = run({"--headless", "--autoplay", "1", "--store", path});
        fill.join();
        EXPECT_EQ(code, 3);
        EXPECT_GT(disk.refused(), 0);
    }
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), -1);
    // Space again: the same run saves and exits cleanly.
    EXPECT_EQ(run({"--headless", "--autoplay", "1", "--store", path}), 0);
    EXPECT_EQ(on_disk(path, "LevelsUnlocked"), 2);
}

}  // namespace
}  // namespace sr
