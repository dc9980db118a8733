/*
 * Plays the level scene in simulated time and checks what UIController does with cameras,
 * countdown, pausing, tutorial, sky, coins, drift points and tilt. A test first sets stored keys,
 * statics or the extra hook, then calls load(), because the opening reads them there. After that
 * it advances the world and looks at the result through ui(), car(), body(), count() and gm().
 * Successive run_for calls add up, so changing one step moves the later checks in that test. The
 * static flags and the time scale belong to no single controller, which is why tests set them
 * explicitly when they depend on them.
 */
#include <gtest/gtest.h>

#include "actors/CarRotate.h"
#include "actors/transmove.h"
#include "level/DriftDetector.h"
#include "level/LevelFixture.h"
#include "platform/input/DrivingAxes.h"
#include "platform/render/SkySettings.h"
#include "platform/ui/DrivingButton.h"

namespace sr::test {
namespace {

using UIControllerTest = LevelFixture;

TEST_F(UIControllerTest, ANormalStartFliesTheIntroHoldsTheVehicleAndTheCountdownReleasesIt) {
    // The tutorial sets the time scale to 0, so a test that measures the opening turns it off
    // before loading.
    UIController::tut = false;
    load();
    UIController& c = ui();
    EXPECT_EQ(c.levelNoGP->text(), "Level 1");
    EXPECT_TRUE(on("Level1"));
    EXPECT_FALSE(on("Level2"));
    // The event's number is separate from the label's: it reports Level0 while the text shows
    // Level 1.
    EXPECT_TRUE(logged("LevelProgression", "Started", "Level0"));
    // The checks sit 0.1 s either side of each switch: cameras change at 3 s and 6 s, and the
    // countdown takes over at 9 s.
    world.run_for(2.9);
    EXPECT_TRUE(on(c.cut_scn_camera1));
    world.run_for(0.2);  // 3.1 s
    EXPECT_FALSE(on(c.cut_scn_camera1));
    EXPECT_TRUE(on(c.cut_scn_camera2));
    world.run_for(3.0);  // 6.1 s
    EXPECT_TRUE(on(c.cut_scn_camera3));
    EXPECT_FALSE(on(c.countdownobj));
    EXPECT_FALSE(on(c.InGameUI));
    world.run_for(2.8);  // 8.9 s
    EXPECT_FALSE(on(c.countdownobj));
    world.run_for(0.2);  // 9.1 s: the main camera and the countdown take over
    EXPECT_FALSE(on(c.cut_scn_camera3));
    EXPECT_FALSE(on(c.SkipButton));
    EXPECT_TRUE(on(c.countdownobj));
    EXPECT_TRUE(on(c.InGameUI));
    EXPECT_TRUE(c.CameraMain->get_component<CameraBrain>()->enabled());
    EXPECT_FALSE(c.IsSkipMovement);
    // Euler angles read back between 0 and 360, so a yaw of -1.25 degrees appears as 358.75.
    EXPECT_NEAR(car().transform().euler_angles().y, 360 - 1.25f, 0.05f);
    EXPECT_EQ(count().digit(), 3);
    EXPECT_TRUE(body().is_kinematic()) << "held from the start until the countdown lets go";
    world.run_for(0.7);  // 9.8 s
    EXPECT_TRUE(body().is_kinematic());
    // Each digit lasts 2.5 s: 3 shows from 9 to 11.5 s, 2 until 14 s and 1 until 16.5 s, so 12.2 s
    // falls within the 2.
    world.run_for(2.4);  // 12.2 s
    EXPECT_EQ(count().digit(), 2);
    EXPECT_FALSE(on(count().three));
    EXPECT_TRUE(on(count().two));
    world.run_for(2.5);  // 14.7 s
    EXPECT_EQ(count().digit(), 1);
    EXPECT_FALSE(c.PauseButton->interactable());
    EXPECT_TRUE(body().is_kinematic());
    world.run_for(1.7);  // 16.4 s
    EXPECT_TRUE(body().is_kinematic());
    world.run_for(0.2);  // 16.6 s = 9 + 3 × 2.5
    EXPECT_FALSE(body().is_kinematic());
    EXPECT_TRUE(c.PauseButton->interactable());
    EXPECT_TRUE(on(count().accelbutton));
    EXPECT_FALSE(on(count().one));
    EXPECT_FALSE(on(count().skipButton));
    EXPECT_FALSE(on(count().startingShashka));
}

TEST_F(UIControllerTest, AReviveStartSkipsIntroAndCountdownAtTheCheckpoint) {
    // These statics together describe a revive and must be set before load(). The position says
    // where the vehicle starts, and the name says which object gets switched off.
    GameManagerScript::checkpointactive = true;
    GameManagerScript::reviveBool = true;
    GameManagerScript::checkpointpostion = {0, 2, 80};
    GameManagerScript::checkpointname = "Checkpoint";
    // Creates an object with the stored name, so that the opening has a checkpoint to switch off.
    extra = [](World& w, GameManagerScript&) { w.create_object("Checkpoint"); };
    load();
    UIController& c = ui();
    EXPECT_FALSE(on("Checkpoint")) << "the checkpoint used stays off";
    EXPECT_FALSE(GameManagerScript::checkpointactive);
    // With both flags cleared, a later load does not start at the checkpoint again.
    EXPECT_FALSE(GameManagerScript::reviveBool) << "the opening consumed it";
    EXPECT_TRUE(c.CameraMain->get_component<CameraBrain>()->enabled());
    EXPECT_FALSE(c.CameraMain->get_component<Animator>()->enabled());
    EXPECT_FALSE(c.IsSkipMovement);
    // 12 s lies after a normal start's countdown appears at 9 s and before it lets go at 16.5 s,
    // so a countdown started by mistake would show in both checks below.
    world.run_for(12);
    EXPECT_FALSE(on(c.countdownobj)) << "no countdown";
    EXPECT_FALSE(body().is_kinematic()) << "never held";
    EXPECT_NEAR(car().transform().position().z, 80, 0.5f);
}

TEST_F(UIControllerTest, PauseFreezesClockCountdownAndRoutinesAndResumeCarriesOn) {
    UIController::tut = false;
    load();
    world.run_for(11);  // the countdown shows 3 (9 s to 11.5 s)
    ASSERT_EQ(count().digit(), 3);
    // The countdown keeps this button off until the vehicle is released, so it is enabled by hand
    // to allow a pause in the middle of the countdown.
    ui().PauseButton->set_interactable(true);
    ASSERT_TRUE(ui().PauseButton->click());
    EXPECT_TRUE(logged("LevelProgression", "Pause", "Level0"));
    EXPECT_EQ(Time::time_scale(), 0);
    EXPECT_TRUE(on(ui().PausePanel));
    EXPECT_FALSE(on(ui().InGameUI));
    EXPECT_FALSE(on(ui().countdownobj));
    const float left = gm().Level_clockTime;
    // Thirty seconds is far more than the 5.5 s left before release, so a countdown that ignored
    // the pause would have freed the vehicle by now.
    world.run_for(30);
    EXPECT_EQ(gm().Level_clockTime, left);
    EXPECT_TRUE(body().is_kinematic());
    ui().ResumeGame();
    EXPECT_TRUE(logged("LevelProgression", "Resume", "Level0"));
    EXPECT_EQ(Time::time_scale(), 1);
    EXPECT_TRUE(on(ui().countdownobj));
    EXPECT_FALSE(on(ui().PausePanel));
    // Playing time resumes from 11 s. It is 11.3 s here, still before the change at 11.5 s, and
    // 11.7 s after the next step, where the 2 must show.
    world.run_for(0.3);
    EXPECT_EQ(count().digit(), 3) << "the digit keeps the time it had left";
    world.run_for(0.4);
    EXPECT_EQ(count().digit(), 2);
    world.run_for(4.7);  // 16.4 s of playing time
    EXPECT_TRUE(body().is_kinematic());
    world.run_for(0.3);
    EXPECT_FALSE(body().is_kinematic()) << "released 7.5 s of play after the countdown began";
    // The level clock counts down, so a smaller value shows that it is running again.
    EXPECT_LT(gm().Level_clockTime, left);
}

TEST_F(UIControllerTest, TheTutorialRunsOncePerRunInRealSecondsWithTheGameFrozen) {
    load();
    ASSERT_TRUE(UIController::tut);
    ui().StartLevel();
    EXPECT_FALSE(UIController::tut);
    // run_for goes on at time scale 0. The hints follow each other every 3 s, and the checks at
    // 0.6, 3.6, 6.6 and 9.6 s see throttle, airbrakes, tilt and then the closed panel.
    world.run_for(0.6);
    EXPECT_EQ(Time::time_scale(), 0);
    EXPECT_TRUE(on(ui().throttle));
    world.run_for(3.0);
    EXPECT_TRUE(on(ui().airbrakes));
    EXPECT_FALSE(on(ui().throttle));
    world.run_for(3.0);
    EXPECT_TRUE(on(ui().tilt));
    world.run_for(3.0);
    EXPECT_FALSE(on(ui().TutorialPanel));
    EXPECT_EQ(Time::time_scale(), 1);
    // tut is false by now, so this second call must neither open the panel nor freeze the game.
    ui().StartLevel();
    world.run_for(1.0);
    EXPECT_FALSE(on(ui().TutorialPanel)) << "once per run";
}

TEST_F(UIControllerTest, WithoutATutorialPanelTheTutorialWaits) {
    load();
    // Without a panel, StartLevel must leave tut set, so that the tutorial is still due, and must
    // not freeze a game that has no hints to show.
    ui().TutorialPanel.reset();
    ui().StartLevel();
    EXPECT_TRUE(UIController::tut);
    EXPECT_EQ(Time::time_scale(), 1);
}

TEST_F(UIControllerTest, ALevelNumberPastTheLastLevelGoesBackToTheMenu) {
    PrefsStore::SetInt(keys::LevelNo, 31);
    load();
    for (const char* n : {"Level1", "Level2", "Level3"}) EXPECT_FALSE(on(n)) << n;
    EXPECT_TRUE(MMStatics().DirectLS);
    // DirectLS is already set when load() returns, but the change to the menu scene, build index
    // 1, is checked only after a step.
    world.step();
    EXPECT_EQ(world.active_scene().build_index(), 1);
    EXPECT_TRUE(logged("LevelProgression", "BackToMainMenu", "Level0"));
}

TEST_F(UIControllerTest, LevelNumberPicksItsRootAndLabel) {
    PrefsStore::SetInt(keys::LevelNo, 2);
    load();
    EXPECT_FALSE(on("Level1"));
    EXPECT_TRUE(on("Level2"));
    EXPECT_FALSE(on("Level3"));
    EXPECT_EQ(ui().levelNoGP->text(), "Level 2");
    // Index 2 is the level scene itself and does not follow LevelNo: the restart test ends on 2 as
    // well, without choosing a level.
    EXPECT_EQ(world.active_scene().build_index(), 2);
}

TEST_F(UIControllerTest, SkyFollowsTheLevel) {
    // Every sky has its own colours, so the colours found after loading tell which source was
    // used.
    const SkyBox mine{Color::from_rgba8(10, 10, 10), Color::from_rgba8(11, 11, 11)};
    const SkyBox easy0{Color::from_rgba8(20, 0, 0), Color::from_rgba8(21, 0, 0)};
    const SkyBox easy1{Color::from_rgba8(0, 20, 0), Color::from_rgba8(0, 21, 0)};
    const SkyBox scene{Color::from_rgba8(1, 2, 3), Color::from_rgba8(4, 5, 6)};
    // The hook has to fill in the skies for the controller of each load, since the loop below
    // loads once per case.
    extra = [&](World& w, GameManagerScript&) {
        UIController& c = *w.find_object_of_type<UIController>();
        c.myskybox = mine;
        c.easymodeSkyBox = {easy0, easy1};
    };
    struct Case {
        int level;
        const char* sky;
    };
    // Levels 1 and 11 take the controller's own sky, 2, 12 and 29 take one from the easy list, and
    // 30 and 31 leave the scene's sky alone.
    for (Case k : std::initializer_list<Case>{{1, "mine"},
                                              {11, "mine"},
                                              {12, "easy"},
                                              {2, "easy"},
                                              {29, "easy"},
                                              {30, "scene"},
                                              {31, "scene"}}) {
        MMStatics().currentLevel = k.level;
        // SkySettings is shared between the cases, so the scene's colours go back in before each
        // load. Otherwise "scene" would be compared with whatever sky the case before had left.
        SkySettings::instance().set_sky(scene.zenith, scene.horizon);
        load();
        const SkySettings& sky = SkySettings::instance();
        const SkyBox got{sky.zenith, sky.horizon};
        const std::string want = k.sky;
        if (want == "mine") {
            EXPECT_EQ(got, mine) << k.level;
        } else if (want == "scene") {
            EXPECT_EQ(got, scene) << k.level;
        } else {
            // Either entry of the list is accepted, since the test does not fix which one gets
            // picked.
            EXPECT_TRUE(got == easy0 || got == easy1) << k.level;
        }
    }
}

TEST_F(UIControllerTest, CoinCounterShowsStoredPlusPickedAndStoresNothing) {
    PrefsStore::SetInt(keys::Coins, 120);
    load();
    EXPECT_EQ(ui().coinstext->text(), "120");
    // The text is the stored 120 plus coinsno, so three picks show 121 to 123 while the stored
    // amount stays at 120.
    for (const char* want : {"121", "122", "123"}) {
        ui().CoinsCollect();
        EXPECT_EQ(ui().coinstext->text(), want);
    }
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 120);
    EXPECT_EQ(ui().coinsno, 3);
}

TEST_F(UIControllerTest, TheThousandthDriftPointPaysAThousandCoins) {
    PrefsStore::SetInt(keys::Coins, 5);
    load();
    for (int i = 0; i < 999; ++i) ui().UpdateDriftPoints();
    EXPECT_EQ(ui().DriftText->text(), "+999");
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 5);
    // The payment goes straight into the store, unlike picked coins: 5 + 1000 = 1005. The text
    // still shows +1000 at this moment.
    ui().UpdateDriftPoints();
    EXPECT_EQ(ui().DriftText->text(), "+1000");
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 1005);
    EXPECT_EQ(ui().coinstext->text(), "1005");
    // After a payment the count starts over, so the next point reads +1 and not +1001.
    ui().UpdateDriftPoints();
    EXPECT_EQ(ui().DriftText->text(), "+1");
}

TEST_F(UIControllerTest, ASlidingVehicleEarnsDriftPointsAndAStraightOneNone) {
    UIController::tut = false;
    load_released();
    world.run_for(0.5);  // settled on the road
    DriftDetector& drift = *car().get_component<DriftDetector>();
    // Driving straight ahead along z is fast but has no sideways part, so it must earn nothing.
    body().set_velocity({0, 0, 15});
    world.run_for(0.2);
    EXPECT_FALSE(drift.drifting());
    EXPECT_EQ(ui().score_temp, 0);
    // Sideways at 8 m/s on the ground: one point per 0.1 s of sliding.
    int before = ui().score_temp;
    for (int i = 0; i < 12; ++i) {  // 0.2 s: ten fixed steps
        // Set again before each step so that the physics cannot wear the sideways speed down
        // during the window.
        body().set_velocity({8, 0, 10});
        world.step();
    }
    // 0.2 s at one point per 0.1 s gives about two points. One is also accepted, because the
    // window need not line up with the detector's intervals.
    EXPECT_GE(ui().score_temp, before + 1);
    EXPECT_LE(ui().score_temp, before + 2);
    EXPECT_EQ(ui().DriftText->text(), "+" + std::to_string(ui().score_temp));
}

TEST_F(UIControllerTest, KeyboardTiltAndTheTiltButtonsReachRotateAngelCar) {
    load();
    CarRotate& rotate = *car().get_component<CarRotate>();
    // The later checks read rotateangle from the vehicle's own CarRotate, so the controller must
    // be holding that same component.
    ASSERT_EQ(ui().cr.get(), &rotate);
    auto& axes = world.service_or_add<DrivingAxes>();
    axes.feed(DrivingFeed::Keyboard, {.tilt = 1});
    world.step();
    EXPECT_EQ(rotate.rotateangle, ui().tiltInput);
    // A feed keeps its last values until it is fed again, so an empty one stands for letting go of
    // the key.
    axes.feed(DrivingFeed::Keyboard, {});
    world.step();
    EXPECT_EQ(rotate.rotateangle, 0);
    // InGameUI stays off during the intro, so it is switched on here before its tilt button is
    // used.
    ui().InGameUI->set_active(true);
    GameObject* down = world.find("TiltDown");
    ASSERT_NE(down, nullptr);
    down->get_component<DrivingButton>()->press();
    world.step();
    EXPECT_EQ(rotate.rotateangle, -ui().tiltInput);
    down->get_component<DrivingButton>()->release();
    world.step();
    EXPECT_EQ(rotate.rotateangle, 0);
    // A direct call passes its value on as it is, without multiplying by tiltInput.
    ui().RotateAngelCar(0.5f);
    EXPECT_EQ(rotate.rotateangle, 0.5f);
}

TEST_F(UIControllerTest, TheHelicopterSkipDropsTheVehicleAndOnlyReleasesAfterTheIntro) {
    UIController::tut = false;
    extra = [](World& w, GameManagerScript& m) {
        GameObject& heli = w.create_object("Helicopter");
        heli.transform().set_position({0, 40, -30});
        auto& mover = heli.add_component<transmove>();
        mover.speed = 5;
        GameObject& first = w.create_object("HeliTarget");
        // The target's z is 0 and the drop point's is 20, so the vehicle's position check cannot
        // pass by its simply following the helicopter.
        first.transform().set_position({50, 20, 0});
        mover.Target = {Ref<GameObject>(first)};
        // With the vehicle hanging under the helicopter, the skip has to detach it as well as
        // place it.
        m.Vehicles[0]->transform().set_parent(&heli.transform(), true);
    };
    load();
    world.run_for(1);
    ASSERT_EQ(ui().helicop.get(), world.find_object_of_type<transmove>());
    ui().HelicoptorMoveOff();
    transmove& mover = *world.find_object_of_type<transmove>(true);
    EXPECT_EQ(mover.speed, 0);
    EXPECT_FALSE(mover.enabled());
    EXPECT_EQ(mover.transform().position(), (Vec3{50, 20, 0})) << "at its first target";
    EXPECT_EQ(car().transform().parent(), nullptr) << "the vehicle is let go";
    EXPECT_FALSE(ui().IsSkipMovement);
    EXPECT_NEAR(car().transform().position().z, 20, 1e-3) << "at the drop point";
    EXPECT_TRUE(on(ui().countdownobj));
    EXPECT_TRUE(ui().CameraMain->get_component<CameraBrain>()->enabled());
    world.run_for(0.8);
    EXPECT_TRUE(body().is_kinematic()) << "the 0.75 s hold";
    EXPECT_FALSE(ui().isrigid);
    // While isrigid is false, another skip must leave the vehicle held. Only once CarRigidbody has
    // been called does the skip release it.
    ui().HelicoptorMoveOff();
    EXPECT_TRUE(body().is_kinematic()) << "not pressed CarRigidbody yet";
    ui().CarRigidbody();
    EXPECT_FALSE(body().is_kinematic());
    // Held again by hand, so that the release checked next can come only from the skip.
    body().set_kinematic(true);
    ui().HelicoptorMoveOff();
    EXPECT_FALSE(body().is_kinematic()) << "after CarRigidbody the skip releases";
}

TEST_F(UIControllerTest, CountdownSkipReleasesAtOnce) {
    UIController::tut = false;
    load();
    // 10 s falls within the first digit, so the skip has to cut off nearly the whole countdown.
    world.run_for(10);
    ASSERT_TRUE(body().is_kinematic());
    count().cutscnSkip();
    EXPECT_FALSE(body().is_kinematic());
    EXPECT_FALSE(on(count().three));
    EXPECT_TRUE(ui().PauseButton->interactable());
    EXPECT_TRUE(on(count().accelbutton));
    EXPECT_TRUE(on(count().startingShashka));
    world.run_for(0.6);
    EXPECT_FALSE(on(count().startingShashka));
    // This reaches 18.6 s, past the 16.5 s at which an uninterrupted countdown ends, so any part
    // of it still running would have acted by now.
    world.run_for(8);
    EXPECT_FALSE(body().is_kinematic()) << "the stopped countdown does not come back";
}

TEST_F(UIControllerTest, RestartAndBackToMenu) {
    load();
    // Begins from the frozen state that a pause leaves, to show that Restart itself sets the time
    // scale back to 1.
    Time::set_time_scale(0);
    ui().Restart();
    EXPECT_EQ(Time::time_scale(), 1);
    EXPECT_TRUE(on(ui().loading));
    EXPECT_TRUE(logged("LevelProgression", "Restart", "Level0"));
    world.step(2);
    EXPECT_EQ(world.active_scene().build_index(), 2);
    EXPECT_FALSE(GameManagerScript::checkpointactive);
    // Changed just before the call: the BackToMainMenu event must carry the current level, 4, and
    // not the one the scene was loaded with.
    MMStatics().currentLevel = 4;
    ui().BackToMM();
    EXPECT_TRUE(MMStatics().DirectLS);
    EXPECT_TRUE(logged("LevelProgression", "BackToMainMenu", "Level4"));
    world.step();
    EXPECT_EQ(world.active_scene().build_index(), 1);
}

TEST_F(UIControllerTest, StartLevelsubLogsAndLeavesTheGameRunning) {
    load();
    // This event takes its number from levelunlocked, while the one in BackToMM follows
    // currentLevel.
    ui().levelunlocked = 6;
    ui().StartLevelsub();
    EXPECT_TRUE(logged("LevelProgression", "Pause", "Level6"));
    EXPECT_EQ(Time::time_scale(), 1);
    EXPECT_TRUE(on(ui().InGameUI));
    EXPECT_FALSE(on(ui().PausePanel));
}

}  // namespace
}  // namespace sr::test
