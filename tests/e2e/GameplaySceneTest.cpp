/*
 * Builds worlds from the registered game scenes, advances simulated time and reads the resulting
 * scene, track, clock, panels, notifications and sky. The fixture tests start at scene 0 and let
 * the splash run before they ask for a level, while the seed and sky tests build a fresh World for
 * each run they compare. Statics and the random generator live outside the World, so every run
 * resets the statics and seeds Random before its first scene loads. Scenes are chosen by index: 0
 * is the splash and 2 is the level.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RunKit.h"
#include "content/GameScenes.h"
#include "content/LevelLoader.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/core/Random.h"
#include "platform/device/Application.h"
#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/SkySettings.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"
#include "services/LOcalNotification.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"
#include "track/TrackGenerator.h"

namespace sr {
namespace {

// The game's own scenes, run headless from the splash.
class GameplaySceneTest : public ::testing::Test {
  protected:
    // The order matters: statics and seed must be in place before load_scene builds anything, and
    // the scenes must be registered before index 0 can be loaded.
    void SetUp() override {
        reset_statics();
        Random::seed(11);
        register_game_scenes(world);
        world.load_scene(0);
    }
    // Runs while the world member still exists, since the fixture's members are destroyed after
    // TearDown.
    void TearDown() override { reset_statics(); }

    // Dereferences the search result unchecked, so call it only once the Gameplay scene is active
    // and holds its manager.
    GameManagerScript& gm() { return *world.find_object_of_type<GameManagerScript>(); }
    World world;
};

TEST_F(GameplaySceneTest, TheSplashHandsOverToTheMenuAndALevelIsLaidWithThePlayerOnIt) {
    // The two one-second runs bracket the handover: the splash must still be showing at 1 s and
    // the menu must have replaced it by 2 s.
    world.run_for(1.0);
    EXPECT_EQ(world.active_scene().name(), "Splash");
    ASSERT_TRUE(AdsManager::Instance);
    EXPECT_TRUE(AdsManager::Instance->game_object().kept_across_loads());
    world.run_for(1.0);
    ASSERT_EQ(world.active_scene().name(), "MainMenu");
    world.load_scene(2);
    world.run_for(2.5);
    ASSERT_EQ(world.active_scene().name(), "Gameplay");
    EXPECT_TRUE(AdsManager::Instance) << "the ad service lives on";
    EXPECT_TRUE(LOcalNotification::instanceNotification);
    EXPECT_TRUE(world.service<AdMediation>()->initialised());

    auto* gen = world.find_object_of_type<TrackGenerator>();
    ASSERT_NE(gen, nullptr);
    // One generated piece is expected for each entry of the split order, so a piece skipped or
    // laid twice shows up as a wrong count.
    EXPECT_EQ(gen->generatedTrackObjects.size(),
              TrackGenerator::split_order(LevelLoader::level(1).order).size());
    EXPECT_NE(gen->transform().find("Track - 1"), nullptr);
    EXPECT_NE(gen->transform().find("BGs"), nullptr);

    GameObject& car = *gm().Vehicle;
    EXPECT_EQ(car.tag(), "Player");
    auto* controller = car.get_component<VehicleController>();
    EXPECT_TRUE(controller->rear_left()->is_grounded()) << "settled on the start piece";
    EXPECT_NEAR(car.transform().position().y, 0.9f, 0.05f) << "spawned at rest, not dropped";
    // This agrees with a two-minute clock running from the scene load: 120 - 2.5 = 117.5 s, shown
    // in whole seconds as 01:57.
    EXPECT_EQ(gm().timerText->text(), "01:57");
}

TEST_F(GameplaySceneTest, TheClockRunsOutAndTheFailedPanelFollows) {
    world.run_for(2.0);
    world.load_scene(2);
    world.run_for(1.5);
    ASSERT_EQ(world.active_scene().name(), "Gameplay");
    // With the 1.5 s already run this makes 120 s of level time, enough to bring the clock to zero
    // with nobody driving.
    world.run_for(118.5);
    EXPECT_TRUE(gm().ended);
    EXPECT_EQ(gm().timerText->text(), "00:00");
    // The end is flagged first and the panel follows after a delay, so the panels are checked 3.1
    // s later.
    world.run_for(3.1);
    auto* ui = world.find_object_of_type<UIController>();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->LevelFailedP->active_self());
    EXPECT_FALSE(ui->InGameUI->active_self());
}

TEST_F(GameplaySceneTest, QuittingFromTheExitPromptStoresTheDailyReminder) {
    world.run_for(2.5);
    ASSERT_EQ(world.active_scene().name(), "MainMenu");
    LocalNotifications& notifications = world.service_or_add<LocalNotifications>();
    // Starting from an empty list ties the single entry found at the end to this quit.
    ASSERT_TRUE(notifications.pending().empty());

    Input& input = world.service_or_add<Input>();
    input.feed_key(Key::Escape, true);
    // Gives the world one frame with Escape held; releasing it without a step between would leave
    // no frame in which the key is down.
    world.step();
    input.feed_key(Key::Escape, false);
    world.run_for(1.0);  // the prompt opens
    ASSERT_TRUE(test::click(world, "ExitYes"));
    world.step();
    ASSERT_TRUE(world.quit_requested());
    EXPECT_TRUE(notifications.pending().empty()) << "nothing until the run ends";

    // What the main loop does when it stops for the quit.
    EXPECT_TRUE(Application::finish_quit(world));
    // Stepping the world records the quit request but doesn't carry it out, so the test makes the
    // closing call itself, and the reminder appears only then.
    auto pending = notifications.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification.repeat_interval_seconds, 24 * 60 * 60);
}

// Positions are copied out as plain values because the World that owns the pieces is gone when the
// lambda returns. Laying seed 5 twice also shows that no state leaks from one run into the next.
TEST(GameplaySeedTest, TheSameSeedLaysTheSameTrack) {
    auto lay = [](unsigned seed) {
        reset_statics();
        Random::seed(seed);
        World world;
        register_game_scenes(world);
        world.load_scene(2);
        world.step(2);
        std::vector<Vec3> at;
        for (auto& p : world.find_object_of_type<TrackGenerator>()->generatedTrackObjects)
            at.push_back(p->transform().position());
        reset_statics();
        return at;
    };
    EXPECT_EQ(lay(5), lay(5));
    // Guards the check above: a generator that ignored its seed would pass that one too.
    EXPECT_NE(lay(5), lay(6));
}

TEST(GameplaySeedTest, AdFillsDoNotChangeTheTrackTheSeedLays) {
    // As the command line sets up `--seed 5 --ads fill=F`: from the splash, where the ad
    // service loads (and, unfilled, reloads) before the level is laid.
    auto lay = [](double fill) {
        reset_statics();
        Random::seed(5);
        World world;
        AdSettings ads;
        ads.fill = fill;
        ads.load = 0.2;
        // Added before any scene loads, so the splash already works with this fill rate. The
        // mediation takes a seed of its own, apart from Random::seed, which makes its misses
        // repeatable.
        world.add_service<AdMediation>(ads).seed(5);
        register_game_scenes(world);
        world.load_scene(0);
        world.run_for(2.5);
        world.load_scene(2);
        world.run_for(1.5);
        EXPECT_EQ(world.active_scene().name(), "Gameplay");
        std::vector<Vec3> at;
        if (auto* gen = world.find_object_of_type<TrackGenerator>())
            for (auto& p : gen->generatedTrackObjects) at.push_back(p->transform().position());
        int no_fills = 0;
        // The comparison adds 1 for a record whose result is "no_fill" and 0 otherwise.
        for (const AdRecord& r : world.service<AdMediation>()->records())
            no_fills += r.result == "no_fill";
        reset_statics();
        return std::pair{at, no_fills};
    };
    auto [full, none_missed] = lay(1);
    auto [half, missed] = lay(0.5);
    // Without a generator the lambda returns an empty list, and two empty lists would compare
    // equal below.
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(none_missed, 0);
    // If the half-fill run had missed nothing, both runs would have seen the same ads and equal
    // tracks would prove little.
    EXPECT_GT(missed, 0) << "the half fill drew and missed at least once";
    EXPECT_EQ(half, full);
}

// The skies the scene gives its controller: the sky rule is visible, night levels are dark.
TEST(GameplaySkyTest, EachLevelGetsASkyOfItsTimeOfDay) {
    // Takes the strongest channel, so one bright channel is enough to make a colour count as
    // bright: (0.1, 0.1, 0.5) gives 0.5.
    auto brightness = [](Color c) { return std::max({c.r, c.g, c.b}); };
    struct Case {
        int level;
        const char* sky;  // "mine": myskybox; "list": one of easymodeSkyBox
        bool dark;
    };
    // The level 30 case is marked "own", which matches neither string test below, so its sky is
    // checked for darkness alone.
    for (const Case& k : {Case{1, "mine", false}, Case{11, "mine", false}, Case{5, "list", false},
                          Case{17, "list", false}, Case{25, "list", true}, Case{30, "own", true}}) {
        SCOPED_TRACE(k.level);
        reset_statics();
        Random::seed(3);
        World world;
        register_game_scenes(world);
        PrefsStore::SetInt(keys::LevelNo, k.level);
        // The level number is set in both the store and the menu statics before the load, so the
        // two agree when the scene is built.
        statics().menu.currentLevel = k.level;
        world.load_scene(2);
        world.step(2);
        const UIController& ui = *world.find_object_of_type<UIController>();
        ASSERT_GE(ui.easymodeSkyBox.size(), 2u) << "a few skies to draw from";
        const SkySettings& sky = SkySettings::instance();
        EXPECT_FALSE(sky.use_camera_background);
        const SkyBox got{sky.zenith, sky.horizon};
        const auto& list = ui.easymodeSkyBox;
        const bool in_list = std::find(list.begin(), list.end(), got) != list.end();
        if (std::string(k.sky) == "mine") {
            EXPECT_EQ(got, ui.myskybox);
        }
        if (std::string(k.sky) == "list") {
            EXPECT_TRUE(in_list);
        }
        // Equality with k.dark tests both directions: a night sky must fall below the limit and a
        // day sky must not. The horizon has the higher limit, 0.3 against 0.2.
        EXPECT_EQ(brightness(got.zenith) < 0.2f, k.dark);
        EXPECT_EQ(brightness(got.horizon) < 0.3f, k.dark);
        // Every sky in the list must suit the time of day, not just the one drawn with this seed,
        // and this holds for the "mine" levels too.
        for (const SkyBox& s : list) EXPECT_EQ(brightness(s.zenith) < 0.2f, k.dark);
    }
    reset_statics();
}

}  // namespace
}  // namespace sr
