/*
 * Checks when the car is put back on the track and what state that leaves it in, by calling the
 * controller directly instead of staging real collisions. A test loads the fixture's level, sets
 * position and roll with place, calls ResetCar, ResetCaronCheckpoint or CarDestroyed, then reads
 * the transform, the body and the controller's fields. Frames are run afterwards where a timer is
 * at stake, as with the freeze, the blinking and the reset button's pause. The last test moves the
 * car around a hand-laid track and asks the controller whether it has fallen off.
 */
#include <gtest/gtest.h>

#include "level/LevelFixture.h"
#include "platform/physics/WheelCollider.h"
#include "track/TrackGenerator.h"
#include "support/LogCapture.h"

namespace sr::test {
namespace {

// The health component's damage entry, as the respawn rules reach it by name.
class HealthScript : public Component {
  public:
    // A running sum, so a second hit of 300 would show as 600.
    float taken = 0;
    void Damage(float amount) { taken += amount; }
    // The damage is looked up by this string, so it has to stay as it is even if the method is
    // renamed.
    static void bind(OperationTable<HealthScript>& ops) {
        ops.add("Damage", &HealthScript::Damage);
    }
};

class CarControllerTest : public LevelFixture {
  protected:
    // The heading is a fixed 30 degrees, so a test can tell a respawn that drops the heading from
    // a reset that keeps it. No frame runs here: the next call sees exactly this pose.
    void place(Vec3 at, float roll) {
        car().transform().set_position_and_rotation(at, Quat::euler(0, 30, roll));
    }
};

TEST_F(CarControllerTest, TheRolledOverTestIsStrictlyBetweenSixtyAndThreeHundred) {
    // The limits 60 and 300 themselves count as upright. 330 and 359 are leans to the other side,
    // which euler angles give as large numbers.
    for (float roll : {0.0f, 30.0f, 60.0f, 300.0f, 330.0f, 359.0f})
        EXPECT_FALSE(CarController::rolled_over(roll)) << roll;
    for (float roll : {60.5f, 90.0f, 180.0f, 299.5f})
        EXPECT_TRUE(CarController::rolled_over(roll)) << roll;
}

TEST_F(CarControllerTest, ACollisionWhileRolledOverRespawnsTwelveUpAndTwoAndAHalfBack) {
    struct Case {
        float roll;
        bool respawns;
    };
    for (Case k : {Case{90, true}, Case{30, false}, Case{330, false}, Case{180, true}}) {
        SCOPED_TRACE(k.roll);
        // A fresh level for each case, with the body released, so that a kinematic body afterwards
        // can come from the respawn alone.
        load_released();
        place({5, 3, 10}, k.roll);
        // Speed and engine start out opposite to what a respawn leaves, so the checks below prove
        // that it writes both.
        controller().speed = 40;
        controller().engineRunning = false;
        controller().ResetCar();
        if (!k.respawns) {
            EXPECT_EQ(car().transform().position(), (Vec3{5, 3, 10}));
            EXPECT_FALSE(body().is_kinematic());
            continue;
        }
        Vec3 p = car().transform().position();
        // Up is 3 + 12 = 15 and back is 10 - 2.5 = 7.5. Back runs along world z: along the car's
        // own heading of 30 degrees, x would have moved by 1.25 as well.
        EXPECT_NEAR(p.x, 5, 1e-4);
        EXPECT_NEAR(p.y, 15, 1e-4);
        EXPECT_NEAR(p.z, 7.5f, 1e-4);
        EXPECT_EQ(car().transform().rotation(), Quat::identity())
            << "upright, facing world forward";
        EXPECT_TRUE(body().is_kinematic());
        EXPECT_EQ(controller().speed, 0);
        EXPECT_TRUE(controller().engineRunning);
        EXPECT_EQ(controller().resetTime, 0);
        // 0.33 s is short of the freeze and 0.33 + 0.07 = 0.40 s is past it, with room for whole
        // frames on both sides.
        world.run_for(0.33);
        EXPECT_TRUE(body().is_kinematic()) << "frozen for 0.37 s";
        world.run_for(0.07);
        EXPECT_FALSE(body().is_kinematic());
    }
}

// The respawn waits for 0.01 s of frame time in the rolled-over state: at 200 frames a
// second that is the second collision, not the first.
TEST_F(CarControllerTest, TheRespawnTimerCountsFrameTimeToAHundredthAtAnyFrameRate) {
    load_released();
    place({5, 3, 10}, 90);
    // One collision after a frame of 0.004 s: true when it lifted the car.
    auto collide = [&] {
        // The sum grows by one frame's time per call: 0.004, 0.008, then 0.012 s, the first past
        // 0.01. A normal step of about 0.017 s passes it at once, so a single call is enough in
        // the other tests.
        world.frame(0.004);
        // Read after the frame, so that a fall during it is left out. The lift is 12; comparing
        // with 11 leaves a margin.
        const float before = car().transform().position().y;
        controller().ResetCar();
        return car().transform().position().y > before + 11;
    };
    EXPECT_FALSE(collide()) << "0.004 s";
    EXPECT_FALSE(collide()) << "0.008 s";
    EXPECT_TRUE(collide()) << "0.012 s: respawned";
}

TEST_F(CarControllerTest, TheRespawnBlinksTheBodyForTwoSecondsAndEndsShown) {
    load();
    GameObject& look = *controller().NotDestroyedObjects;
    place({0, 3, 0}, 120);
    controller().ResetCar();
    EXPECT_FALSE(look.active_self());
    int flips = 0;
    // Ten passes of four changes make 40, but the first hide has already happened inside ResetCar,
    // so at most 39 can be counted here. The floor of 36 leaves room for changes that come after
    // the last of the 118 frames.
    bool was = look.active_self();
    for (int f = 0; f < 118; ++f) {  // just under 2 s
        world.step();
        if (look.active_self() != was) ++flips;
        was = look.active_self();
    }
    EXPECT_GE(flips, 36) << "ten passes of hide/show/hide/show";
    world.run_for(0.1);
    EXPECT_TRUE(look.active_self());
    const int frames_shown = 30;
    for (int f = 0; f < frames_shown; ++f) {
        world.step();
        EXPECT_TRUE(look.active_self()) << "done blinking";
    }
}

TEST_F(CarControllerTest, NoRespawnAfterTheFinishOrWithAutomaticResetOff) {
    load();
    place({0, 3, 0}, 90);
    controller().restestCar = true;
    controller().ResetCar();
    EXPECT_EQ(car().transform().position(), (Vec3{0, 3, 0}));
    // Cleared again, so that the switched-off automatic reset is the one thing left to hold back
    // the three calls below.
    controller().restestCar = false;
    controller().settings.autoReset = false;
    controller().ResetCar();
    controller().ResetCaronCheckpoint();
    controller().CarDestroyed();
    EXPECT_EQ(car().transform().position(), (Vec3{0, 3, 0}));
    EXPECT_FALSE(controller().end);
}

TEST_F(CarControllerTest, AnExplosiveWithACheckpointDropsTheVehicleAboveTheCheckpoint) {
    // Static, and set before the load: it has to survive the building of the scene.
    GameManagerScript::checkpointpostion = {3, 4, 50};
    load();
    place({0, 1, 100}, 0);  // upright: no rolled-over condition
    controller().ResetCaronCheckpoint();
    // The height is 4 + 12 = 16, the same lift as in a rollover, but x and z are the checkpoint's
    // own, with no step back.
    EXPECT_EQ(car().transform().position(), (Vec3{3, 16, 50}));
    EXPECT_TRUE(controller().end);
    EXPECT_TRUE(body().is_kinematic());
    world.run_for(0.4);
    EXPECT_FALSE(body().is_kinematic());
}

TEST_F(CarControllerTest, TheLethalCheckDamagesOnceThroughTheHealthComponent) {
    // Has to be set before load, which runs it while building the scene.
    extra = [](World&, GameManagerScript& m) { m.Vehicles[0]->add_component<HealthScript>(); };
    load();
    HealthScript& health = *car().get_component<HealthScript>();
    place({0, 3, 0}, 30);
    controller().CarDestroyed();
    EXPECT_EQ(health.taken, 0) << "upright enough";
    // 200 lies between 60 and 300, so this pose is lethal where the 30 above was not.
    place({0, 3, 0}, 200);
    controller().CarDestroyed();
    EXPECT_EQ(health.taken, 300);
    EXPECT_TRUE(controller().end);
    controller().CarDestroyed();
    EXPECT_EQ(health.taken, 300) << "once";
}

TEST_F(CarControllerTest, TheLethalCheckWithoutAHealthComponentIsAWarningNotACrash) {
    // Opened ahead of the load, so it is in place when the warning is written.
    LogCapture log;
    load();
    place({0, 3, 0}, 200);
    controller().CarDestroyed();
    EXPECT_TRUE(controller().end);
    EXPECT_TRUE(log.contains("HealthScript"));
}

TEST_F(CarControllerTest, ResetLiftsAndUprightsOnceWithinTwoSeconds) {
    load();
    world.run_for(1);
    place({2, 3, 10}, 90);
    // The HUD stays hidden until the brief is dismissed, so it is shown here before the button is
    // looked up and pressed.
    ui().InGameUI->set_active(true);
    Button& reset = *world.find("ResetButton")->get_component<Button>();
    ASSERT_TRUE(reset.click());
    Vec3 p = car().transform().position();
    // The button lifts by 1, from 3 to 4, not by the respawn's 12.
    EXPECT_NEAR(p.y, 4, 1e-4);
    EXPECT_NEAR(car().transform().euler_angles().y, 30, 0.01f) << "same heading";
    EXPECT_NEAR(car().transform().euler_angles().z, 0, 0.01f);
    EXPECT_EQ(body().velocity(), Vec3{});
    EXPECT_FALSE(reset.interactable());
    world.run_for(1.0);
    // Rolled over again, so an accepted press would show as a roll back at 0.
    place({2, 3, 10}, 90);
    EXPECT_FALSE(reset.click()) << "pressed again within 2 s";
    EXPECT_NEAR(car().transform().euler_angles().z, 90, 0.01f);
    // 1.0 + 1.1 = 2.1 s since the first press, just past the pause.
    world.run_for(1.1);
    EXPECT_TRUE(reset.interactable());
    EXPECT_TRUE(reset.click());
}

// Off the track: kFallDepth below the lowest laid piece within kNearTrack along it, or on the
// ground tagged Terrain, wherever the near pieces lie in the track's list.
TEST_F(CarControllerTest, FallenOffTrackIsBelowTheLowestNearPieceOrOnTheTerrain) {
    TrackGenerator* gen = nullptr;
    extra = [&](World& w, GameManagerScript&) {
        gen = &w.create_object("Track").add_component<TrackGenerator>();
    };
    load_released();
    ASSERT_TRUE(gen);
    world.run_for(1.0);  // the car settles on the road
    std::vector<GameObject*> pieces;
    for (const char* name : {"A", "B", "C"}) pieces.push_back(&world.create_object(name));
    GameObject& road = *world.find("Road");
    auto* vc = car().get_component<CarController>();
    ASSERT_TRUE(vc->rear_left()->is_grounded()) << "the wheels stand on the road";
    // With the car at z 20, the pieces at 0 and 50 are near and the one at 400 is not; at 250 none
    // is near, the closest being 150 away; at 330 the one at 400 is, 70 away. The lowest near
    // piece at -20 puts the limit at -30, which still counts as on the track, while -30.01 does
    // not. With an empty track the answer is no, even on the terrain.
    const struct {
        const char* name;
        std::vector<Vec3> laid;  // A, B, C in the track's order
        Vec3 car;
        bool terrain;
        bool fallen;
    } cases[] = {
        {"above both near pieces", {{0, 0, 0}, {0, -20, 50}, {0, 50, 400}}, {0, -5, 20}, false,
         false},
        {"below the first, above the lowest", {{0, 0, 0}, {0, -20, 50}, {0, 50, 400}},
         {0, -25, 20}, false, false},
        {"the lowest listed first", {{0, -20, 50}, {0, 0, 0}, {0, 50, 400}}, {0, -25, 20}, false,
         false},
        {"just at the depth below the lowest", {{0, 0, 0}, {0, -20, 50}, {0, 50, 400}},
         {0, -30, 20}, false, false},
        {"just past the depth below the lowest", {{0, 0, 0}, {0, -20, 50}, {0, 50, 400}},
         {0, -30.01f, 20}, false, true},
        {"a far high piece counts for nothing", {{0, 50, 400}, {0, 0, 0}, {0, -20, 50}},
         {0, -35, 20}, false, true},
        {"no piece near", {{0, 0, 0}, {0, -20, 50}, {0, 50, 400}}, {0, -300, 250}, false, false},
        {"only the far piece near, above it", {{0, 0, 0}, {0, -20, 50}, {0, 50, 400}},
         {0, 45, 330}, false, false},
        {"only the far piece near, below it", {{0, 0, 0}, {0, -20, 50}, {0, 50, 400}},
         {0, 35, 330}, false, true},
        {"on the terrain above the pieces", {{0, 0, 0}, {0, -20, 50}, {0, 50, 400}},
         {0, -5, 20}, true, true},
        {"on the terrain with no track laid", {}, {0, -5, 20}, true, false},
        {"far below with no track laid", {}, {0, -300, 20}, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        gen->generatedTrackObjects.clear();
        for (std::size_t i = 0; i < k.laid.size(); ++i) {
            pieces[i]->transform().set_position(k.laid[i]);
            gen->generatedTrackObjects.emplace_back(*pieces[i]);
        }
        road.set_tag(k.terrain ? "Terrain" : "Untagged");
        // No frame runs between the cases, so the wheels keep the contact with Road they settled
        // into, and its tag alone decides whether the car is on the terrain.
        car().transform().set_position(k.car);
        EXPECT_EQ(vc->fallen_off_track(), k.fallen);
    }
}

}  // namespace
}  // namespace sr::test
