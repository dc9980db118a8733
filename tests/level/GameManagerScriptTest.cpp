/*
 * Runs GameManagerScript in a small hand-built scene and checks the level clock, the end
 * sequences, vehicle selection, revives, render size and cameras. A test first sets the statics
 * and stored choices it needs, then calls build(), then steps the World, because the manager has
 * read them by the end of the first frame. Results are read from the manager's fields and from
 * which panels, sounds and cameras are active. The clock and the delayed panels run on World time,
 * so the run_for() lengths are chosen to fall just before and just after each deadline.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VehicleCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Display.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

// A gameplay scene in miniature: level manager with its camera-state animator, the in-level
// controller, two vehicles (each a body with its collider on a child), the cameras.
class LevelManagerTest : public ::testing::Test {
  protected:
    // Statics such as checkpointactive outlive a World. They are reset on both sides of a test so
    // that nothing leaks in from earlier tests or out to later ones.
    void SetUp() override { reset_statics(); }
    void TearDown() override { reset_statics(); }

    // What varies between tests. The defaults let a test name only the values it cares about, as
    // in {.clock = 20}. The clock is in seconds.
    struct Setup {
        float clock = 30;
        bool timer = true;
        int enemies = 0;
        int memory_mb = 4096;
    };

    // Must run before a test uses the pointers below, which are null until then. It does not step
    // the World, so a test can still change the manager before its first frame.
    void build(Setup s) {
        DeviceSettings device;
        device.memory_mb = s.memory_mb;
        world.add_service<DeviceInfo>(device);
        display = &world.add_service<Display>(2340, 1080);
        // Lives until the end of build(), so the objects and references below are all made while
        // it is open.
        World::BuildScope scope(world);
        GameObject& ui_obj = world.create_object("UIController");
        ui = &ui_obj.add_component<UIController>();
        ui->InGameUI = world.create_object("InGameUI", &ui_obj.transform());
        ui->extraTime = world.create_object("ExtraTime", &ui_obj.transform());
        // The offer and the two panels start hidden, so seeing them active later proves that the
        // manager showed them.
        ui->extraTime->set_active(false);
        ui->LevelCompleteP = world.create_object("LevelCompleteP", &ui_obj.transform());
        ui->LevelCompleteP->set_active(false);
        ui->LevelFailedP = world.create_object("LevelFailedP", &ui_obj.transform());
        ui->LevelFailedP->set_active(false);

        GameObject& root = world.create_object("GameManagerRoot");
        animator = &root.add_component<Animator>();
        animator->add_parameter("depth");
        animator->add_state("chase");
        animator->add_state("stop");
        gm = &root.add_component<GameManagerScript>();
        gm->UIController = ui_obj;
        gm->Level_clockTime = s.clock;
        gm->allowTimer = s.timer;
        gm->Total_Enemies = s.enemies;
        gm->timerText = world.create_object("Timer").add_component<Text>();
        gm->timerTickSound = world.create_object("TimerTick");
        gm->timerTickSound->set_active(false);
        gm->ShowCam = world.create_object("ShowCam");
        gm->ShowCam->set_active(false);
        for (int i = 0; i < 2; ++i) {
            GameObject& car = world.create_object("Car" + std::to_string(i));
            car.add_component<Rigidbody>();
            GameObject& body = world.create_object("Body", &car.transform());
            body.add_component<BoxCollider>();
            // Both cars start inactive; switching on the selected one is the manager's work.
            car.set_active(false);
            gm->Vehicles.emplace_back(car);
            GameObject& d = world.create_object("Driver" + std::to_string(i));
            gm->drivers.emplace_back(d);
        }
        GameObject& chase = world.create_object("ChaseCamera");
        gm->chaseCamera = chase.add_component<VehicleCamera>();
        auto cam = [&](const char* n) {
            return Ref<VirtualCamera>(world.create_object(n).add_component<VirtualCamera>());
        };
        gm->CarVirtualCamera = cam("CarCam");
        gm->sideposeCamera = cam("SideCam");
        gm->CompleteVirtualCamera = cam("CompleteCam");
        gm->cameradepth = cam("DepthCam");
        gm->cameraHight = cam("HighCam");
        gm->CameraBACK = cam("BackCam");
        // Gives the side camera a target in advance, so a test can tell whether vehicle selection
        // overwrote it.
        side_target = &world.create_object("SideTarget");
        gm->sideposeCamera->follow = side_target->transform();
    }

    std::string shown() const { return gm->timerText->text(); }
    bool on(const char* name) const {
        GameObject* g = world.find(name);
        return g != nullptr;
    }

    World world;
    GameManagerScript* gm = nullptr;
    UIController* ui = nullptr;
    Animator* animator = nullptr;
    Display* display = nullptr;
    GameObject* side_target = nullptr;
};

// Fractions are cut, not rounded: 125.9 is 125 whole seconds, or 2 minutes and 5 seconds. Values
// below zero show as 00:00, and minutes run on to 60 because there is no hours field.
TEST(LevelClockTextTest, MinutesAndSecondsWithLeadingZeros) {
    EXPECT_EQ(GameManagerScript::clock_text(125.9f), "02:05");
    EXPECT_EQ(GameManagerScript::clock_text(22.99f), "00:22");
    EXPECT_EQ(GameManagerScript::clock_text(0.4f), "00:00");
    EXPECT_EQ(GameManagerScript::clock_text(-0.5f), "00:00");
    EXPECT_EQ(GameManagerScript::clock_text(3600), "60:00");
}

TEST_F(LevelManagerTest, ClockFromThirtyWarnsOnceAtTwentyTwoAndFailsBelowOneSecond) {
    build({.clock = 30});
    // Set between build() and the first step, so the failure at the end of this test also has an
    // explosion to set off.
    gm->explode = true;
    gm->explosion = world.create_object("Explosion");
    gm->explosion->set_active(false);
    // One frame takes 1/60 s, leaving 29.98 s, which is cut to 29.
    world.step();
    EXPECT_EQ(shown(), "00:29") << "the first frame";
    world.run_for(6.9);  // 23.08 s left
    EXPECT_FALSE(gm->timerTickSound->active_self());
    // Leaves 22.98 s, the first reading of 22, and that starts the warning.
    world.run_for(0.1);
    EXPECT_EQ(shown(), "00:22");
    EXPECT_TRUE(gm->timerTickSound->active_self());
    EXPECT_TRUE(ui->extraTime->active_self()) << "the extra-time offer";
    EXPECT_TRUE(gm->timeLowSoundStarted);
    // Hidden by hand while the clock still reads 22: if the warning started again on a later
    // frame, the offer would come back.
    ui->extraTime->set_active(false);
    world.run_for(0.5);
    EXPECT_FALSE(ui->extraTime->active_self()) << "the warning starts once per pass";
    // 29.02 s have passed and 0.98 s is left. The level fails when less than one second remains,
    // not at zero, and the text then jumps to 00:00.
    world.run_for(21.5);  // just under a second left
    EXPECT_FALSE(gm->allowTimer);
    EXPECT_EQ(shown(), "00:00");
    EXPECT_FALSE(gm->timerTickSound->active_self());
    EXPECT_TRUE(gm->ended);
    EXPECT_TRUE(gm->explosion->active_self());
    EXPECT_TRUE(gm->exploded);
    EXPECT_FALSE(ui->LevelFailedP->active_self());
    // The failed panel has a delay of 3 s; the extra 0.05 s keeps the check clear of the exact
    // frame.
    world.run_for(3.05);
    EXPECT_TRUE(ui->LevelFailedP->active_self()) << "the failed panel 3 s later";
}

// After 2 s the clock is at 18, well under 22, and still nothing has warned. The warning belongs
// to the moment the clock reads 22, so a clock that starts lower never meets it.
TEST_F(LevelManagerTest, ClockFromTwentyNeverWarnsAndAPausedClockStands) {
    build({.clock = 20});
    world.run_for(2);
    EXPECT_FALSE(gm->timeLowSoundStarted);
    EXPECT_FALSE(ui->extraTime->active_self());
    // With a time scale of 0 the frames still run but the clock must not lose even a fraction,
    // hence the exact comparison.
    world.time().time_scale = 0;
    float left = gm->Level_clockTime;
    world.run_for(5);
    EXPECT_EQ(gm->Level_clockTime, left);
}

TEST_F(LevelManagerTest, UpdateTimeAddsSecondsAndReArmsTheWarning) {
    build({.clock = 23.2f});
    // 23.2 - 0.5 leaves 22.7 s, so the warning is already on when time is added.
    world.run_for(0.5);
    ASSERT_TRUE(gm->timeLowSoundStarted);
    // 10.5 + 15 is 25.5, shown as 00:25. UpdateTime() rewrites the text and takes the warning back
    // itself, with no step in between.
    gm->Level_clockTime = 10.5f;
    gm->UpdateTime(15);
    EXPECT_EQ(shown(), "00:25");
    EXPECT_FALSE(gm->timerTickSound->active_self());
    EXPECT_FALSE(ui->extraTime->active_self());
    EXPECT_FALSE(gm->timeLowSoundStarted);
    world.run_for(2.6);  // 22.9 s left
    EXPECT_TRUE(gm->timerTickSound->active_self()) << "warns again at 00:22";
    // 22.9 + 5 is 27.9, shown as 00:27 although the clock is stopped.
    gm->allowTimer = false;
    gm->UpdateTime(5);
    EXPECT_EQ(shown(), "00:27") << "works whether or not the clock runs";
}

TEST_F(LevelManagerTest, TheLastEnemyCompletesTheLevelSixSecondsLaterAndExtraKillsDoNothing) {
    // 100 s is far more than this test uses, so the clock cannot warn or fail the level while the
    // kills are counted.
    build({.clock = 100, .enemies = 3});
    world.step();
    gm->IncreamentEnemies();
    gm->IncreamentEnemies();
    EXPECT_FALSE(gm->ended);
    gm->IncreamentEnemies();
    EXPECT_TRUE(gm->ended);
    EXPECT_FALSE(gm->allowTimer) << "the clock stops at once";
    EXPECT_TRUE(gm->chaseCamera->cinematic());
    // A kill after the end still raises the counter to 4, but must not start a second sequence or
    // move the panel's time.
    gm->IncreamentEnemies();
    EXPECT_EQ(gm->EnemiesKilled, 4);
    // The panel is due at 6 s: absent at 5.9 s, present at 6.1 s.
    world.run_for(5.9);
    EXPECT_FALSE(ui->LevelCompleteP->active_self());
    world.run_for(0.2);
    EXPECT_TRUE(ui->LevelCompleteP->active_self());
}

TEST_F(LevelManagerTest, TheFirstEndSequenceWins) {
    build({.clock = 100});
    world.step();
    // All three are started with no frame between them, so only the order of the calls decides.
    // The 5 s run covers the failed panel's delay of 3 s.
    gm->start_routine(gm->LevelFailed());
    gm->start_routine(gm->LevelComplete());
    gm->start_routine(gm->LevelCompleteDirect(1));
    world.run_for(5);
    EXPECT_TRUE(ui->LevelFailedP->active_self());
    EXPECT_FALSE(ui->LevelCompleteP->active_self());
}

TEST_F(LevelManagerTest, SelectedVehicleIsActivatedTaggedAndFollowed) {
    build({});
    world.step();
    GameObject& car0 = *gm->Vehicles[0];
    EXPECT_EQ(gm->Vehicle.get(), &car0) << "a missing key selects vehicle 0";
    EXPECT_TRUE(car0.active_self());
    EXPECT_FALSE(gm->Vehicles[1]->active_self());
    EXPECT_EQ(car0.tag(), "Player");
    EXPECT_EQ(car0.transform().child(0).game_object().tag(), "Player")
        << "the object of the first collider";
    // These four are pointed at the chosen vehicle. The side camera keeps its own target, and
    // cameraHight is left with none.
    for (VirtualCamera* c : {gm->CarVirtualCamera.get(), gm->CameraBACK.get(),
                             gm->cameradepth.get(), gm->CompleteVirtualCamera.get()}) {
        EXPECT_EQ(c->follow.get(), &car0.transform()) << c->name();
        EXPECT_EQ(c->look_at.get(), &car0.transform()) << c->name();
    }
    EXPECT_EQ(gm->sideposeCamera->follow.get(), &side_target->transform())
        << "keeps its scene targets";
    EXPECT_EQ(gm->cameraHight->follow.get(), nullptr);
}

TEST_F(LevelManagerTest, StoredChoicesPickVehicleAndDriver) {
    // Stored before build(), in time for the manager to read them. Index 1 differs from the
    // fallback of 0, so a choice that was ignored would show.
    PrefsStore::SetInt("SelectedCar", 1);
    PrefsStore::SetInt("SelectedCharacter", 1);
    build({});
    world.step();
    EXPECT_EQ(gm->Vehicle.get(), gm->Vehicles[1].get());
    EXPECT_EQ(gm->driver.get(), gm->drivers[1].get());
    EXPECT_EQ(GameManagerScript::CurrentCar_active, 1);
    EXPECT_EQ(GameManagerScript::CurrentDriver_active, 1);
}

TEST_F(LevelManagerTest, APendingReviveHidesTheUsedCheckpointAndPlacesTheVehicle) {
    // The state a revive leaves behind: a flag, the name of the checkpoint used and the place to
    // put the vehicle.
    GameManagerScript::checkpointactive = true;
    GameManagerScript::checkpointname = "3 - Checkpoint";
    GameManagerScript::checkpointpostion = {10, 20, 300};
    world.create_object("3 - Checkpoint");
    build({});
    world.step();
    // find() passes over inactive objects, so null means hidden here, not destroyed.
    EXPECT_EQ(world.find("3 - Checkpoint"), nullptr) << "deactivated";
    // The flag is used up by the first frame, so a later load does not revive again. The name
    // stays.
    EXPECT_FALSE(GameManagerScript::checkpointactive);
    EXPECT_EQ(gm->Vehicle->transform().position(), (Vec3{10, 20, 300}));
    EXPECT_EQ(gm->Vehicle->transform().euler_angles(), (Vec3{0, 0, 0}));
    EXPECT_EQ(animator->current_state(), "stop");
    EXPECT_FALSE(gm->Vehicle->get_component<Rigidbody>()->is_kinematic());
    EXPECT_EQ(GameManagerScript::checkpointname, "3 - Checkpoint") << "kept for the next revive";
}

TEST_F(LevelManagerTest, AReviveWithoutItsCheckpointObjectStillPlacesTheVehicle) {
    // No object is called "gone". The manager must still place the vehicle and clear the flag
    // instead of stopping at the failed lookup.
    GameManagerScript::checkpointactive = true;
    GameManagerScript::checkpointname = "gone";
    build({});
    world.step();
    EXPECT_EQ(gm->Vehicle->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(GameManagerScript::checkpointactive);
}

TEST_F(LevelManagerTest, RenderResolutionFollowsDeviceMemory) {
    struct Case {
        int memory;
        int rows;
    };
    // The limits are inclusive: up to 1536 gives 576 rows, up to 2560 gives 720, and anything
    // above gives 900.
    for (Case c :
         {Case{1024, 576}, Case{1536, 576}, Case{1537, 720}, Case{2560, 720}, Case{2561, 900}})
        EXPECT_EQ(GameManagerScript::render_height_for_memory(c.memory), c.rows) << c.memory;
    build({.memory_mb = 1536});
    world.step();
    EXPECT_EQ(display->height(), 576);
    // The width keeps the shape of the screen: 2340 * 576 / 1080 = 1248.
    EXPECT_EQ(display->width(), 1248) << "2340 x 1080 at 576 rows";
    EXPECT_TRUE(display->full_screen());
}

TEST_F(LevelManagerTest, CameraOperations) {
    build({});
    world.step();
    gm->CameraOnDepth(true);
    EXPECT_TRUE(animator->get_bool("depth"));
    // The same switch reached by its string name, which shows that the operation is registered and
    // takes a bool.
    call_operation(*gm, "CameraOnDepth", Arg{false});
    EXPECT_FALSE(animator->get_bool("depth"));

    gm->Active2ndcamera();
    gm->Active2ndcamera();  // overlapping calls run their own pairs of steps
    // By now both calls have swapped the chase camera and HUD for ShowCam. Four seconds later both
    // have swapped back, and the overlap must not leave the show view on.
    world.run_for(1.05);
    EXPECT_FALSE(gm->chaseCamera->game_object().active_self());
    EXPECT_TRUE(gm->ShowCam->active_self());
    EXPECT_FALSE(ui->InGameUI->active_self());
    world.run_for(4.0);
    EXPECT_TRUE(gm->chaseCamera->game_object().active_self());
    EXPECT_FALSE(gm->ShowCam->active_self());
    EXPECT_TRUE(ui->InGameUI->active_self());
}

}  // namespace
}  // namespace sr
