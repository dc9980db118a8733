// A new player's time trial through the real scenes: finish level 1, race the ghost and beat
// it, then watch that run from the completion panel's WATCH REPLAY, from the trackside camera,
// and leave to the main menu with the store as it was.
#include <gtest/gtest.h>

#include <cstdio>

#include "RunKit.h"
#include "app/Replay.h"
#include "app/ReplayViewer.h"
#include "content/LevelLoader.h"
#include "level/Ghost.h"
#include "level/TimeTrial.h"
#include "platform/camera/Camera.h"
#include "platform/device/Display.h"
#include "platform/input/Input.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace sr {
namespace {

TEST(ReplayWatchTest, FinishRaceTheGhostAndBeatItThenWatchTheRunFromTheTrackside) {
    test::TempDir dir;
    test::Game game(7);
    World& world = *game.world;
    auto& recorder = world.add_service<ReplayRecorder>(
        dir.file("replays"), content_hash_of_file(LevelLoader::default_path()), 7);
    auto& player = world.add_service<ReplayPlayer>();
    auto& viewer = world.add_service<ReplayViewer>(player, &recorder);
    Input& input = world.service_or_add<Input>();
    auto until_pressable = [&](const char* name) {
        return game.run_until([&] { return ClickProbe(world).aim(name).ok(); }, 30);
    };

    // 1. Level 1, with a slow start: the autopilot waits 3 s after the release.
    game.play_level(1);
    TimeTrial* trial = world.find_object_of_type<TimeTrial>();
    ASSERT_TRUE(game.run_until([&] { return trial->release_step() >= 0; }, 60));
    game.pilot->set_enabled(false);
    world.run_for(3);
    game.pilot->set_enabled(true);
    ASSERT_TRUE(game.run_until([&] { return trial->filed(); }, 120));
    const int first = trial->time_ms();

    // 2. RACE GHOST: the ghost of that run drives along, and this run beats it.
    ASSERT_TRUE(until_pressable("RaceGhostButton"));
    ASSERT_TRUE(game.click("RaceGhostButton"));
    world.step(2);
    trial = world.find_object_of_type<TimeTrial>();
    const Ghost* ghost = world.find_object_of_type<Ghost>();
    ASSERT_TRUE(trial && ghost);
    EXPECT_FALSE(ghost->poses.empty()) << "the best run's ghost";
    ASSERT_TRUE(game.run_until([&] { return trial->filed(); }, 120));
    const int second = trial->time_ms();
    EXPECT_LT(second, first);
    std::printf("level 1: %s, then %s racing its ghost\n", format_race_time(first).c_str(),
                format_race_time(second).c_str());
    EXPECT_TRUE(trial->outcome().new_level_best);
    EXPECT_NE(world.find("TrialResult")->get_component<Text>()->text().find("NEW BEST!"),
              std::string::npos);
    const int coins = PrefsStore::GetInt(keys::Coins);
    EXPECT_EQ(PrefsStore::GetInt("BestTime1_0"), second);

    // 3. WATCH REPLAY, a click through the hit test: the run just finished plays again. It is
    // uncovered beside the panel's other buttons landscape and portrait, and the keyboard's
    // focus reaches it.
    ASSERT_TRUE(until_pressable("WatchReplayButton"));
    Display& display = world.service_or_add<Display>();
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        display.set_actual_size(w, h);
        world.step();
        for (const char* name :
             {"WatchReplayButton", "RaceGhostButton", "NextButton", "ReplayButton", "MenuButton"})
            EXPECT_TRUE(ClickProbe(world).aim(name).ok())
                << name << " at " << w << "x" << h << ": " << ClickProbe(world).aim(name).fault;
    }
    display.set_actual_size(1280, 720);
    auto& nav = world.service_or_add<FocusNavigator>();
    for (int i = 0;
         i < 8 && !(nav.focused() && nav.focused()->game_object().name() == "WatchReplayButton");
         ++i) {
        input.feed_key(Key::Tab, true);
        world.step();
        input.feed_key(Key::Tab, false);
        world.step();
    }
    ASSERT_TRUE(nav.focused());
    EXPECT_EQ(nav.focused()->game_object().name(), "WatchReplayButton");
    ASSERT_TRUE(game.click("WatchReplayButton"));
    EXPECT_TRUE(viewer.watching());
    EXPECT_FALSE(game.pilot->enabled) << "the replay drives, not the autopilot";
    auto frame = [&] { viewer.advance(1.0 / 60); };
    auto tap = [&](Key k) {
        input.feed_key(k, true);
        frame();
        input.feed_key(k, false);
        frame();
    };
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(PrefsStore::HasKey("BestTime1_0")) << "it plays in a scratch store";
    tap(Key::C);
    ASSERT_EQ(viewer.camera(), ReplayCamera::Trackside);
    int filmed = 0;
    for (int i = 0; i < 60 * 80 && !viewer.ended(); ++i) {
        frame();
        const Camera* cam = Camera::main();
        if (cam && cam->transform().position() == viewer.trackside().point()) ++filmed;
    }
    ASSERT_TRUE(viewer.ended());
    EXPECT_EQ(player.time_ms(), second) << "the watched run ends as it did";
    EXPECT_GE(viewer.trackside().cuts(), 3) << "the view cuts along the track";
    EXPECT_GT(filmed, 600) << "the main view stood at the trackside points";
    const GameObject* overlay = world.find("ReplayOverlay");
    ASSERT_TRUE(overlay);
    EXPECT_NE(overlay->get_component_in_children<Text>()->text().find("REPLAY   TRACKSIDE   END"),
              std::string::npos);

    // 4. Escape: back to the level panel, the player's store as it was.
    tap(Key::Escape);
    EXPECT_FALSE(viewer.watching());
    world.step(2);
    EXPECT_EQ(world.active_scene().name(), "MainMenu");
    EXPECT_EQ(PrefsStore::GetInt("BestTime1_0"), second);
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), coins) << "watching paid nothing";
    EXPECT_FALSE(input.muted());
    const MMController* menu = MMController::MMC.get();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->MMPanel && menu->MMPanel->active_in_hierarchy())
        << "straight to the main menu's panel, as after MENU";
}

}  // namespace
}  // namespace sr
