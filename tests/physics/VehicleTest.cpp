/*
 * Checks the driving physics by building a car on a box of ground, stepping the world a fixed
 * number of times and reading back wheels, controller and body. The fixture tests share a world
 * whose car has hooks that record what each step told them; the other tests build their own world,
 * mostly with the plain car. Inputs are set on the controller first and take effect in the next
 * step, so a check on torque, steering or speed follows at least one step. The last tests compare
 * wheel models with wheel poses, also between steps. Step counts stand for time: 50 steps make one
 * second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "physics/PhysicsTestKit.h"
#include "platform/input/DrivingAxes.h"
#include "state/GameLayers.h"

namespace sr {
namespace {

constexpr float kWeightPerWheel = 800 * 9.81f / 4;  // 1962 N
// Cars are placed at this height so they start settled instead of dropping onto their springs. It
// follows from the test car's mass, springs and wheel size, so changing those in the kit moves it
// and shifts the height checks below.
constexpr float kRestHeight = 0.894f;               // the test car's centre, settled

// The game's use of the wheel hook: clear a flag, read the ground hit, keep the flag only on
// the driveable layer, and remember what the controller says about the ground.
struct LandingWheel : WheelCollider {
    // The hook looks the layer up by name, so the names must exist before the first step. Each
    // wheel built runs this again, four times per car, so registering has to tolerate repeats.
    LandingWheel() { register_game_layers(); }  // the game names its layers at start
    bool on_track = false;
    int steps = 0;
    // Starts at -1 because 0 is a real answer, the default ground entry. The force below starts at
    // -1 for the same reason: 0 is what an airborne wheel reports, so a hook that never ran can't
    // pass for one.
    int ground_index = -1;
    float force = -1;
    void wheel_step(VehicleController& vehicle, int index) override {
        ++steps;
        // Cleared before the ground is read, so a wheel that leaves the track doesn't keep the
        // previous step's answer.
        on_track = false;
        WheelHit hit;
        bool grounded = get_ground_hit(hit);
        // Copied whether or not the wheel is grounded: the airborne test relies on the hit's force
        // being set to 0 even when the call returns false.
        force = hit.force;
        if (grounded && hit.collider &&
            hit.collider->game_object().layer() == Layers::name_to_layer("DriveableArea"))
            on_track = true;
        // Read inside the hook on purpose. The ground material test compares it with the
        // controller's value after the step, which shows that the index is already up to date when
        // the hook runs.
        ground_index = vehicle.ground_material_index(index);
    }
};

// The game's controller: its own fields, its impact hook.
struct StuntCar : VehicleController {
    bool restestCar = false;
    bool end = false;
    std::vector<float> impacts;  // relative speeds
    // Stays at -1 until the hook runs, so the later check for 0 fails if the hook was never
    // called.
    int effects_seen_by_hook = -1;
    void on_impact(const Collision& c) override {
        impacts.push_back(c.relative_velocity.length());
        // Samples the controller's count from within the hook. For the first impact it must still
        // read 0, which proves the order: hook first, then the count and the effects.
        effects_seen_by_hook = impact_count();
    }
};

class Vehicle : public ::testing::Test {
  protected:
    void SetUp() override {
        track = &test::ground(world);
        car = test::vehicle<StuntCar, LandingWheel>(world, {0, kRestHeight, 0});
        // These casts are unchecked. They hold because the car was built with StuntCar and
        // LandingWheel as its template arguments one line up; change one and the other must
        // follow.
        controller = static_cast<StuntCar*>(car.controller);
        for (int i = 0; i < 4; ++i) wheels[i] = static_cast<LandingWheel*>(car.wheels[i]);
    }
    // The largest force at one wheel, not the sum. Airborne wheels add nothing, since their hit
    // carries force 0.
    float max_force() const {
        float f = 0;
        for (auto* w : wheels) f = std::max(f, w->ground_hit().force);
        return f;
    }
    World world;
    GameObject* track = nullptr;
    test::VehicleParts car;
    StuntCar* controller = nullptr;
    LandingWheel* wheels[4] = {};
};

TEST_F(Vehicle, AtRestEachWheelCarriesAQuarterOfTheWeightOnTheTrack) {
    test::fixed_steps(world, 100);
    for (LandingWheel* w : wheels) {
        EXPECT_TRUE(w->is_grounded());
        WheelHit hit;
        ASSERT_TRUE(w->get_ground_hit(hit));
        // Two percent of 1962 N allows about 39 N of leftover bounce and uneven load between front
        // and rear.
        EXPECT_NEAR(hit.force, kWeightPerWheel, kWeightPerWheel * 0.02f);
        EXPECT_EQ(hit.collider.get(), track->get_component<BoxCollider>());
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        EXPECT_TRUE(w->on_track);
        EXPECT_EQ(w->steps, 100) << "the hook runs in every step";
    }
    EXPECT_NEAR(car.root->transform().position().y, kRestHeight, 0.01f);
    EXPECT_LT(controller->speed, 0.1f) << "at rest the reading is zero";
}

TEST_F(Vehicle, AirborneWheelsReportNoGroundAndZeroForce) {
    car.root->transform().set_position({0, 20, 0});
    // Two steps last 0.04 s, in which the car falls about a centimetre from 20 m, so the wheels
    // stay far out of reach of the ground.
    test::fixed_steps(world, 2);
    for (LandingWheel* w : wheels) {
        EXPECT_FALSE(w->is_grounded());
        WheelHit hit;
        // A planted value: the check for 0 passes only if the call overwrites the force while
        // reporting no ground.
        hit.force = 123;
        EXPECT_FALSE(w->get_ground_hit(hit));
        EXPECT_EQ(hit.force, 0) << "an airborne wheel reports force 0";
        EXPECT_EQ(hit.collider.get(), nullptr);
        EXPECT_FALSE(w->on_track);
        EXPECT_EQ(w->force, 0);
    }
}

TEST_F(Vehicle, LandingFromThreeMetresSpikesTheSuspensionForce) {
    test::fixed_steps(world, 50);
    float at_rest = max_force();
    car.root->transform().set_position({0, kRestHeight + 3, 0});
    float peak = 0;
    // Falling 3 m takes about 0.78 s, or 39 steps, so 100 steps hold the fall, the landing and the
    // settling. The force is sampled after each single step because the spike is short and would
    // be missed by a look at the end.
    for (int i = 0; i < 100; ++i) {
        test::fixed_steps(world, 1);
        peak = std::max(peak, max_force());
    }
    EXPECT_LT(at_rest, kWeightPerWheel * 1.05f);
    // About ten times the resting 1962 N per wheel, and twice the threshold, so the game's landing
    // check is passed with room to spare. The upper bound catches a suspension that blows up.
    EXPECT_GT(peak, 20000) << "a hard landing (the game's threshold is 10000 N)";
    EXPECT_LT(peak, 60000);
    EXPECT_NEAR(max_force(), kWeightPerWheel, kWeightPerWheel * 0.05f) << "settled again";
}

// Hard landings of the test car with its suspension set up each way. Each pair differs in
// one setting: a bump stop keeps a soft car's body higher off the road when its travel runs
// out; a damper that eases off past its knee takes the spike out of a stiff car's landing
// (and, stiffer coming back out, still settles it).
struct Landing {
    float peak = 0;    // N at a wheel, the most
    float lowest = 0;  // m of the car's centre over the road
    float end = 0;     // the same, 3 s after
};

// Builds a fresh world for each call so two runs differ only in the arguments. The car settles for
// 50 steps, is lifted by the drop in metres, then is watched for 150 steps, which is 3 s: peak and
// lowest are gathered step by step, the end height once.
Landing land(float drop, float damper, float knee, float fast, float rebound, float bump) {
    World w;
    test::ground(w);
    // The plain car without hooks; its suspension fields are overwritten below before the first
    // step, so no step runs on the kit's own values.
    test::VehicleParts v = test::vehicle(w, {0, kRestHeight, 0});
    for (WheelCollider* wheel : v.wheels) {
        wheel->damper = damper;
        wheel->damper_knee = knee;
        wheel->damper_fast = fast;
        wheel->damper_rebound = rebound;
        wheel->bump_stop = bump;
    }
    test::fixed_steps(w, 50);
    v.root->transform().set_position({0, kRestHeight + drop, 0});
    Landing l;
    // Starts far above real heights so the first step's height replaces it.
    l.lowest = 1e9f;
    for (int i = 0; i < 150; ++i) {
        test::fixed_steps(w, 1);
        for (WheelCollider* wheel : v.wheels) l.peak = std::max(l.peak, wheel->ground_hit().force);
        l.lowest = std::min(l.lowest, v.root->transform().position().y);
    }
    l.end = v.root->transform().position().y;
    return l;
}

TEST(VehicleSuspension, ABumpStopCatchesALandingThatUsesUpTheTravel) {
    // The spring at full travel gives 35000 * 0.3 = 10500 N, so the stop is set to 31500.
    const float bump = 3 * 35000 * 0.3f;  // three times the spring's force at the end
    Landing without = land(3, 1500, 0, 1, 1, 0);
    Landing with = land(3, 1500, 0, 1, 3, bump);
    // The body must stay at least 8 cm higher with the stop. The higher peak checked next is the
    // price: the same fall is halted in less distance.
    EXPECT_GT(with.lowest, without.lowest + 0.08f);
    EXPECT_GT(with.peak, without.peak) << "the stop did the work";
    EXPECT_NEAR(with.end, kRestHeight, 0.02f);
    // A landing that never reaches the last quarter of the travel does not feel it.
    Landing soft = land(0.5f, 4500, 0, 1, 1, 0);
    Landing soft_stop = land(0.5f, 4500, 0, 1, 1, bump);
    // Near-exact equality works because both runs take the same steps with the same numbers as
    // long as the stop adds nothing. If it acted even slightly during this half-metre drop, the
    // peaks would part.
    EXPECT_FLOAT_EQ(soft.peak, soft_stop.peak);
}

TEST(VehicleSuspension, ADamperThatEasesOffPastItsKneeSoftensTheTouchDown) {
    // A knee of 0 with a fast factor of 1 gives the damper that doesn't ease off, the baseline for
    // the comparison.
    Landing linear = land(1, 4500, 0, 1, 1, 0);
    Landing digressive = land(1, 4500, 1, 0.4f, 3, 0);
    // At least a fifth of the spike has to go. A damper that pushes back less lets the body sink
    // further, which is why the next check expects a lower lowest point.
    EXPECT_LT(digressive.peak, linear.peak * 0.8f);
    EXPECT_LT(digressive.lowest, linear.lowest) << "more of the travel is used";
    EXPECT_NEAR(digressive.end, kRestHeight, 0.02f);
}

TEST_F(Vehicle, DrivesForwardOnAFlatBoxAndItsSpeedReadingRises) {
    test::fixed_steps(world, 20);
    controller->input.throttle = 1;
    // One second of full throttle, and the 100 steps further down bring it to three; the two
    // readings are named after those times.
    test::fixed_steps(world, 50);
    float speed_1s = controller->speed;
    test::fixed_steps(world, 100);
    float speed_3s = controller->speed;
    Vec3 p = car.root->transform().position();
    EXPECT_GT(speed_1s, 5);
    EXPECT_GT(speed_3s, speed_1s + 10);
    EXPECT_NEAR(speed_3s, car.body->velocity().length() * 3.6f, 1.0f)
        << "km/h, read a step earlier";
    EXPECT_NEAR(controller->forward_speed(), speed_3s, 0.5f);
    EXPECT_GT(p.z, 15);
    EXPECT_NEAR(p.x, 0, 0.2f) << "straight ahead";
    EXPECT_NEAR(p.y, kRestHeight, 0.05f);
    EXPECT_GT(wheels[VehicleController::kRearLeft]->drive->motor_torque, 0) << "rear-wheel drive";
    // Exactly 0 rather than a small number: the front wheels get no engine torque at all.
    EXPECT_EQ(wheels[VehicleController::kFrontLeft]->drive->motor_torque, 0);
    EXPECT_GT(wheels[VehicleController::kRearLeft]->rpm(), 100);
}

TEST(VehicleTrack, CrossesTheSeamsBetweenTrackPiecesSmoothly) {
    // Ten pieces laid end to end, the way a level's track is built.
    World world;
    // Each piece is 10 m long with its top at y = 0, and the centres are 10 m apart, so the pieces
    // meet at z = 5, 15 and so on up to 85. The road runs from -5 to 95, leaving 10 m of it after
    // the loop ends.
    for (int i = 0; i < 10; ++i) {
        GameObject& piece = test::box(world, "piece", {0, -0.5f, 10.0f * i}, {8, 1, 10});
        piece.set_layer(GameLayers::kDriveableArea);
    }
    test::VehicleParts car = test::vehicle(world, {0, kRestHeight, 0});
    car.controller->input.throttle = 1;
    // Each extreme starts at the opposite end of its range, so the first sample replaces the
    // heights; a normal of 1 is perfectly flat and can only get worse.
    float worst_normal = 1, lowest = 10, highest = 0;
    while (car.root->transform().position().z < 85) {
        test::fixed_steps(world, 1);
        for (WheelCollider* w : car.wheels)
            if (w->is_grounded()) worst_normal = std::min(worst_normal, w->ground_hit().normal.y);
        float y = car.root->transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // Also the way out of the loop: a car that stalls before z = 85 would otherwise keep it
        // running forever. The assertion returns from the test.
        ASSERT_LT(world.time().frame_count, 1000);
    }
    // A y of 0.9999 is a tilt of about 0.8 degrees, so a single wheel catching the edge of a piece
    // during the run fails this.
    EXPECT_GT(worst_normal, 0.9999f) << "flat all the way, seams included";
    EXPECT_NEAR(lowest, kRestHeight, 0.05f);
    EXPECT_NEAR(highest, kRestHeight, 0.05f);
    EXPECT_GT(car.controller->speed, 60);
}

TEST_F(Vehicle, TopSpeedCapsTheEngine) {
    controller->top_speed = 30;
    controller->input.throttle = 1;
    test::fixed_steps(world, 400);
    EXPECT_LT(controller->speed, 32);
    // The lower bound shows that the car was held near its cap of 30 after 8 s, and not merely too
    // weak to reach it.
    EXPECT_GT(controller->speed, 25);
}

TEST_F(Vehicle, SteeringRightTurnsRightAndNarrowsWithSpeed) {
    controller->input.throttle = 0.4f;
    controller->input.steer = 1;
    test::fixed_steps(world, 1);
    EXPECT_NEAR(controller->current_steer_angle(), controller->max_steer_angle, 0.5f);
    EXPECT_EQ(wheels[VehicleController::kFrontRight]->drive->steer_angle,
              controller->current_steer_angle());
    EXPECT_EQ(wheels[VehicleController::kRearRight]->drive->steer_angle, 0);
    test::fixed_steps(world, 150);
    Vec3 p = car.root->transform().position();
    float yaw = car.root->transform().euler_angles().y;
    EXPECT_GT(p.x, 1) << "towards +x, the right";
    // A slight turn to the left reads as a negative angle, or as one near 340 if angles run from 0
    // to 360. The two bounds together reject both.
    EXPECT_GT(yaw, 20);
    EXPECT_LT(yaw, 200);

    // Full lock falls in a straight line from 35 degrees at rest to 8 at 140 km/h and holds there.
    // At 70 km/h, half way, that gives 35 - 27 / 2 = 21.5.
    struct Case {
        float kmh;
        float angle;
    } cases[] = {{0, 35}, {70, 21.5f}, {140, 8}, {250, 8}};
    for (const Case& c : cases) {
        // Turned back to face +z, because the velocity set next is along world z; after the turn
        // above it would otherwise push the car sideways. The steering input is still 1.
        car.root->transform().set_rotation(Quat::identity());
        car.body->set_velocity({0, 0, c.kmh / 3.6f});
        test::fixed_steps(world, 1);
        EXPECT_NEAR(controller->current_steer_angle(), c.angle, 1.5f) << c.kmh << " km/h";
    }
}

TEST_F(Vehicle, BrakesStopItAndHoldingBrakeAtAStandstillReverses) {
    controller->input.throttle = 1;
    test::fixed_steps(world, 100);
    // Without a real speed to lose, the stopping check below would pass trivially, so the test
    // ends here if the car didn't get going.
    ASSERT_GT(controller->speed, 20);
    controller->input.throttle = 0;
    controller->input.brake = 1;
    int steps = 0;
    // The cap of 300 steps keeps a car that never slows from hanging the test; the stricter limit
    // of 150 is then checked apart. The speed is signed, so rolling backwards ends the loop too.
    while (controller->forward_speed() > 0.5f && steps < 300) {
        test::fixed_steps(world, 1);
        ++steps;
    }
    EXPECT_LT(steps, 150) << "full brakes stop it within 3 s";
    // The brake is still held at 1. The same input that stopped the car now has to drive it
    // backwards, which shows as a negative forward speed.
    test::fixed_steps(world, 100);
    EXPECT_LT(controller->forward_speed(), -3) << "then it backs up";
    EXPECT_LE(-controller->forward_speed(), controller->reverse_top_speed + 1);
}

TEST_F(Vehicle, HandbrakeLocksTheRearWheelsOnly) {
    controller->input.handbrake = true;
    // One step is needed for the controller to carry the input over to the wheels' brake torque
    // and grip.
    test::fixed_steps(world, 1);
    EXPECT_EQ(wheels[VehicleController::kRearLeft]->drive->brake_torque,
              controller->handbrake_torque);
    EXPECT_EQ(wheels[VehicleController::kRearLeft]->drive->grip_multiplier,
              controller->handbrake_grip);
    EXPECT_LT(wheels[VehicleController::kFrontLeft]->drive->brake_torque,
              controller->handbrake_torque);
    EXPECT_EQ(wheels[VehicleController::kFrontLeft]->drive->grip_multiplier, 1);
}

TEST_F(Vehicle, WithTheEngineOffThrottleDoesNothing) {
    controller->kill_engine();
    controller->input.throttle = 1;
    test::fixed_steps(world, 100);
    EXPECT_LT(controller->speed, 0.5f);
    EXPECT_EQ(controller->engine_rpm(), 0);
    // The operation is named by text, so the compiler won't notice if it is renamed; this test
    // would.
    call_operation(*controller, "start_engine");
    EXPECT_TRUE(controller->engineRunning);
    // The throttle is still 1 from before the restart, so starting the engine is enough to make
    // the car go.
    test::fixed_steps(world, 50);
    EXPECT_GT(controller->speed, 5);
}

TEST_F(Vehicle, PlayerInputComesFromTheDrivingAxes) {
    // The service joins the world after the car has been built, so the controller has to pick it
    // up later than its own creation.
    auto& axes = world.add_service<DrivingAxes>();
    controller->player_input = true;
    axes.throttle = 1;
    axes.steer = -0.5f;
    test::fixed_steps(world, 60);
    // Nothing here wrote to the controller's input: the step copied it from the axes because
    // player_input is on.
    EXPECT_EQ(controller->input.throttle, 1);
    EXPECT_EQ(controller->input.steer, -0.5f);
    EXPECT_GT(controller->speed, 5);
    EXPECT_LT(car.root->transform().position().x, -0.1f) << "steering left";
    // Must go off before the step below. While it is on, a step copies the axes again, and their
    // throttle of 1 would replace the cleared input.
    controller->player_input = false;
    controller->input = {};
    test::fixed_steps(world, 1);
    EXPECT_EQ(controller->input.throttle, 0) << "code drives again";
}

TEST_F(Vehicle, AWheelOnAnotherLayerIsNotOnTheDriveableTrack) {
    // A ramp side on the default layer under the right-hand wheels.
    GameObject& side = test::box(world, "side", {1.5f, 0.05f, 0}, {1.6f, 0.1f, 6});
    // The box is 1.6 m wide around x = 1.5, so it spans 0.7 to 2.3 with its top at 0.1 m. That
    // puts it under the right-hand wheels at x = 0.8 and leaves the left-hand ones on the ground.
    side.set_layer(Layers::kDefault);
    test::fixed_steps(world, 60);
    EXPECT_TRUE(wheels[VehicleController::kFrontLeft]->on_track);
    EXPECT_TRUE(wheels[VehicleController::kRearLeft]->on_track);
    EXPECT_FALSE(wheels[VehicleController::kFrontRight]->on_track);
    EXPECT_FALSE(wheels[VehicleController::kRearRight]->on_track);
    EXPECT_TRUE(wheels[VehicleController::kFrontRight]->is_grounded())
        << "grounded, just not on track";
    // Names the object that was hit, so the false flags above come from the layer of the box and
    // not from a ray that missed it.
    EXPECT_EQ(wheels[VehicleController::kFrontRight]->ground_hit().collider->name(), "side");
}

TEST_F(Vehicle, TriggersUnderTheWheelsAreLookedThrough) {
    // The trigger fills the space from the ground up to 1 m and reaches beyond the car's wheels. A
    // wheel that stopped at it would lose its on_track flag, since the hit would be the
    // checkpoint.
    GameObject& checkpoint = test::trigger_box(world, "checkpoint", {0, 0.5f, 0}, {6, 1, 6});
    auto& log = checkpoint.add_component<test::ContactLog>();
    test::fixed_steps(world, 60);
    for (LandingWheel* w : wheels) {
        EXPECT_TRUE(w->on_track);
        EXPECT_NEAR(w->ground_hit().force, kWeightPerWheel, kWeightPerWheel * 0.03f);
    }
    EXPECT_EQ(log.trigger_enters, 1) << "the chassis is in it";
}

TEST_F(Vehicle, GroundMaterialIndexComesFromTheColliderMaterial) {
    // The list already holds a default entry at index 0, so Grass becomes 1 and Ice 2, the number
    // expected after the material changes.
    controller->ground_materials.push_back({"Grass", "grass", 0.5f, 0});
    controller->ground_materials.push_back({"Ice", "ice", 0.1f, 0});
    test::fixed_steps(world, 5);
    for (LandingWheel* w : wheels)
        EXPECT_EQ(w->ground_index, 0) << "unnamed surface: the default entry";
    track->get_component<BoxCollider>()->set_material("ice");
    test::fixed_steps(world, 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(controller->ground_material_index(i), 2);
        EXPECT_EQ(wheels[i]->ground_index, 2) << "the hook sees this step's index";
        // The 0.1 given with the Ice entry arrives as the wheel's grip.
        EXPECT_NEAR(wheels[i]->drive->grip_multiplier, 0.1f, 1e-6f);
    }
    // Lifted clear of the ice to show that the index falls back to 0 in the air and doesn't stay
    // at the last surface.
    car.root->transform().set_position({0, 30, 0});
    test::fixed_steps(world, 2);
    EXPECT_EQ(controller->ground_material_index(0), 0) << "airborne";
}

TEST_F(Vehicle, ImpactsAboveTheMinimumForceCallTheHookThenTheEffects) {
    int effects = 0;
    controller->impact_effects.add_listener([&] { ++effects; });
    controller->minimum_collision_force = 5;
    GameObject& wall = test::box(world, "wall", {0, 1, 12}, {10, 2, 1});
    controller->input.throttle = 1;
    // Ends at the first impact, or after 6 s if the car never arrives. The wall's near face is at
    // z = 11.5.
    for (int i = 0; i < 300 && controller->impact_count() == 0; ++i) test::fixed_steps(world, 1);
    controller->input.throttle = 0;
    test::fixed_steps(world, 100);
    // Exactly one impact after 100 more steps: staying in touch with the wall isn't counted again.
    // It has to be an assertion, as the next line reads the first element.
    ASSERT_EQ(controller->impacts.size(), 1u);
    EXPECT_GE(controller->impacts[0], 5);
    EXPECT_EQ(controller->effects_seen_by_hook, 0) << "the hook runs before the effects";
    EXPECT_EQ(controller->impact_count(), 1);
    EXPECT_EQ(effects, 1);

    // A nudge at walking pace is no impact.
    controller->input.throttle = 0;
    // Put back short of the wall with the crash's spin removed, so the car rolls straight at it.
    // At 3 it stays under the minimum of 5.
    car.root->transform().set_position_and_rotation({0, kRestHeight, 8}, Quat::identity());
    car.body->set_angular_velocity({});
    car.body->set_velocity({0, 0, 3});
    test::fixed_steps(world, 150);
    EXPECT_EQ(controller->impact_count(), 1);
    // Starting from z = 8, passing 9 shows the car really travelled; a car that stood still would
    // leave the count at 1 as well.
    EXPECT_GT(car.root->transform().position().z, 9) << "it did reach the wall";
    (void)wall;
}

TEST_F(Vehicle, AKinematicCarHoldsStillButFeelsTheGround) {
    car.body->set_kinematic(true);
    controller->input.throttle = 1;
    test::fixed_steps(world, 50);
    EXPECT_NEAR(car.root->transform().position().z, 0, 1e-5f);
    for (LandingWheel* w : wheels) {
        EXPECT_TRUE(w->is_grounded());
        // Wheels go on finding the ground and working out a force although that force can't move a
        // kinematic body.
        EXPECT_GT(w->ground_hit().force, 0);
    }
    // The throttle was never let go, so no new input is needed for the car to leave.
    car.body->set_kinematic(false);
    test::fixed_steps(world, 50);
    EXPECT_GT(car.root->transform().position().z, 1) << "released, it drives off";
}

TEST_F(Vehicle, DisablingTheControllerTakesTheEngineOffTheWheels) {
    controller->input.throttle = 1;
    test::fixed_steps(world, 10);
    controller->set_enabled(false);
    // No step runs after disabling, so the torque has to be taken off by the disabling itself.
    // Otherwise the wheels would keep their last drive with no controller to change it.
    for (LandingWheel* w : wheels) EXPECT_EQ(w->drive->motor_torque, 0);
}

TEST_F(Vehicle, ClonesOfDerivedVehiclesCarryTheirSettingsAndStartFresh) {
    controller->restestCar = true;
    controller->top_speed = 77;
    controller->settings.autoReset = false;
    controller->ground_materials.push_back({"Grass", "grass", 0.5f, 0});
    wheels[0]->spring = 41000;
    controller->input.throttle = 1;
    test::fixed_steps(world, 60);
    // The original must be moving under power when it is copied, or the checks for a fresh clone
    // would prove nothing.
    ASSERT_GT(controller->speed, 1);

    GameObject& copy = world.instantiate(*car.root, Vec3{20, kRestHeight, 0}, Quat::identity());
    auto* c = copy.get_component<StuntCar>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->restestCar);
    EXPECT_EQ(c->top_speed, 77);
    EXPECT_FALSE(c->settings.autoReset);
    EXPECT_EQ(c->ground_materials.size(), 2u);
    EXPECT_EQ(c->impact_count(), 0);
    // The dynamic cast shows that the clone's wheels kept their derived type and with it the
    // game's hook.
    auto* w0 = dynamic_cast<LandingWheel*>(c->wheel(0));
    ASSERT_NE(w0, nullptr);
    EXPECT_NE(w0, wheels[0]) << "the clone's wheels are its own";
    EXPECT_TRUE(w0->game_object().transform().is_child_of(copy.transform()));
    EXPECT_EQ(w0->spring, 41000);
    // Settings such as the spring are carried over, but running state is not: the original is at
    // full throttle here while the copy's wheel has no torque and no ground yet.
    EXPECT_EQ(w0->drive->motor_torque, 0);
    EXPECT_FALSE(w0->is_grounded());

    // Sets the whole input outright, so the drive below doesn't depend on what the clone took over
    // from the original.
    c->input = {};
    c->input.throttle = 1;
    int steps_before = w0->steps;  // the game's own fields copy as they are
    test::fixed_steps(world, 60);
    EXPECT_GT(c->speed, 5) << "the clone drives";
    // Counted from the copied value. Exactly 60 more means one call per step; if the original's
    // controller also called this wheel, the number would be higher.
    EXPECT_EQ(w0->steps, steps_before + 60) << "its controller calls its own wheels";
}

TEST(VehicleSetup, WheelsLeftUnsetAreFoundByTheirPlace) {
    World world;
    test::ground(world);
    test::VehicleParts car = test::vehicle(world, {0, kRestHeight, 0});
    // A second controller, not wired: awake finds the wheels below it by where they sit.
    VehicleController& c = car.root->add_component<VehicleController>();
    // The kit's wheel array runs front left, front right, rear left, rear right.
    EXPECT_EQ(c.front_left(), car.wheels[0]);
    EXPECT_EQ(c.front_right(), car.wheels[1]);
    EXPECT_EQ(c.rear_left(), car.wheels[2]);
    EXPECT_EQ(c.rear_right(), car.wheels[3]);
}

TEST(TorqueCurve, InterpolatesBetweenKeysAndHoldsOutside) {
    // The keys are given out of order on purpose, so the curve can't rely on the caller to sort
    // them. Between the keys at 0 and 0.5, x = 0.25 gives (1.0 + 0.9) / 2 = 0.95; below 0 and
    // above 1 the end values hold.
    TorqueCurve curve{{1.0f, 0.5f}, {0.0f, 1.0f}, {0.5f, 0.9f}};
    struct Case {
        float x, y;
    } cases[] = {{-1, 1},       {0, 1},    {0.25f, 0.95f}, {0.5f, 0.9f},
                 {0.75f, 0.7f}, {1, 0.5f}, {3, 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(curve.evaluate(c.x), c.y, 1e-6f) << c.x;
    // A curve without keys reads 1, so used as a factor it changes nothing.
    EXPECT_EQ(TorqueCurve{}.evaluate(0.3f), 1);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// Every wheel model stands where its wheel is drawn, turned as it is.
void expect_models_on_wheels(const test::VehicleParts& car, Transform* const (&models)[4],
                             const std::string& when) {
    // Compares world poses, so it doesn't matter what a model hangs from. It only reads, so a step
    // or a frame must have posed the models since the last move.
    for (int i = 0; i < 4; ++i) {
        Vec3 p;
        Quat r;
        car.wheels[i]->get_world_pose(p, r);
        EXPECT_LT(distance(models[i]->position(), p), 1e-3f) << when << ", wheel " << i;
        EXPECT_LT(angle_between(models[i]->rotation(), r), 0.05f) << when << ", wheel " << i;
    }
}

TEST(VehicleWheels, VisualPosesFollowSuspensionSteeringAndRolling) {
    World world;
    test::ground(world);
    test::VehicleParts car = test::vehicle(world, {0, kRestHeight, 0});
    test::fixed_steps(world, 50);
    Vec3 p;
    Quat r;
    car.wheels[VehicleController::kFrontRight]->get_world_pose(p, r);
    EXPECT_NEAR(p.y, 0.35f, 0.01f) << "the wheel's centre a radius above the ground";
    EXPECT_NEAR(p.x, 0.8f, 1e-3f);
    car.controller->input.steer = 1;
    car.controller->input.throttle = 0.3f;
    test::fixed_steps(world, 3);
    car.wheels[VehicleController::kFrontRight]->get_world_pose(p, r);
    Vec3 heading = r * Vec3::right();  // the axle turns with the steering
    Vec3 body_right = car.root->transform().right();
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN;
    // the clamp prevents that. Rolling turns the wheel about this axle and leaves it in place, so
    // the angle is the steering alone.
    float steer = std::acos(std::clamp(heading.dot(body_right), -1.0f, 1.0f)) / kDeg2Rad;
    EXPECT_NEAR(steer, car.controller->current_steer_angle(), 1.0f);
    test::fixed_steps(world, 20);
    // A rear wheel doesn't steer, so its axle has to stay in line with the body's right while its
    // up direction turns away from the body's.
    car.wheels[VehicleController::kRearLeft]->get_world_pose(p, r);
    EXPECT_LT((r * Vec3::up()).dot(car.root->transform().up()), 0.9999f) << "it has rolled";
    EXPECT_NEAR((r * Vec3::right()).dot(car.root->transform().right()), 1, 1e-3f)
        << "about its axle";
}

TEST(VehicleWheels, ModelsSitOnTheWheelsWhenTheyRollAndWhenOnlyTheCarIsMoved) {
    World world;
    test::ground(world);
    test::VehicleParts car = test::vehicle(world, {0, kRestHeight, 0});
    Transform* models[4];
    for (int i = 0; i < 4; ++i) {
        models[i] = &world.create_object("model", &car.root->transform()).transform();
        car.controller->wheel_models[static_cast<std::size_t>(i)] = models[i];
    }
    auto expect_on_wheels = [&](const std::string& when) {
        expect_models_on_wheels(car, models, when);
    };
    car.controller->input.throttle = 0.5f;
    car.controller->input.steer = 1;
    test::fixed_steps(world, 30);
    expect_on_wheels("rolling and steering");
    // A frame too short for a step leaves the wheels' poses as they were while the car's
    // object moves under its models: they must be put back, not skipped as unchanged.
    car.root->transform().set_position(car.root->transform().position() + Vec3{3, 0, 0});
    world.frame(0.001);
    expect_on_wheels("the car moved between two steps");
    test::fixed_steps(world, 5);
    expect_on_wheels("rolling on");
}

// However the models hang (from the car, from a turned and scaled rig, from a model posed
// before them, from nothing), each sits on its wheel: a parent read once for several models
// must not be one that posing a model has moved since.
TEST(VehicleWheels, ModelsSitOnTheWheelsWhateverTheyHangFrom) {
    enum Hang { kCar, kRig, kFree, kModel0, kRigUnderModel0 };
    struct Layout {
        const char* name;
        Hang hang[4];
    };
    // The first model hangs from the car in the two layouts that use it as a parent; hung from
    // itself or from the rig below it, it would form a loop.
    const Layout layouts[] = {
        {"all from the car", {kCar, kCar, kCar, kCar}},
        {"all from a turned, scaled rig", {kRig, kRig, kRig, kRig}},
        {"from nothing", {kFree, kFree, kFree, kFree}},
        {"each from the front-left model", {kCar, kModel0, kModel0, kModel0}},
        {"from a rig under the front-left model",
         {kCar, kRigUnderModel0, kRigUnderModel0, kRigUnderModel0}},
        {"mixed", {kRig, kCar, kFree, kRig}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        World world;
        test::ground(world);
        test::VehicleParts car = test::vehicle(world, {0, kRestHeight, 0});
        Transform& rig = world.create_object("rig", &car.root->transform()).transform();
        rig.set_local_position({0.2f, 0.1f, -0.3f});
        // Turned and scaled unevenly, so setting a model's local pose without undoing both puts it
        // visibly off its wheel.
        rig.set_local_rotation(Quat::euler(10, 30, -5));
        rig.set_local_scale({1.5f, 0.5f, 2});
        Transform* models[4];
        // Created without parents first, because the rig below needs the first model to exist
        // before the hanging is decided.
        for (int i = 0; i < 4; ++i) models[i] = &world.create_object("model").transform();
        Transform& model_rig = world.create_object("model rig", models[0]).transform();
        model_rig.set_local_position({0, 0.4f, 0.2f});
        model_rig.set_local_rotation(Quat::euler(0, 45, 0));
        for (int i = 0; i < 4; ++i) {
            Transform* parent = nullptr;
            switch (layout.hang[i]) {
                case kCar: parent = &car.root->transform(); break;
                case kRig: parent = &rig; break;
                // Leaves the parent null, which puts the model at the top level.
                case kFree: break;
                case kModel0: parent = models[0]; break;
                case kRigUnderModel0: parent = &model_rig; break;
            }
            models[i]->set_parent(parent, false);
            car.controller->wheel_models[static_cast<std::size_t>(i)] = models[i];
        }
        auto expect_on_wheels = [&](const std::string& when) {
            expect_models_on_wheels(car, models, when);
        };
        car.controller->input.throttle = 0.5f;
        car.controller->input.steer = -0.7f;
        test::fixed_steps(world, 25);
        expect_on_wheels("rolling and steering");
        car.root->transform().set_position_and_rotation(
            car.root->transform().position() + Vec3{-2, 0.5f, 1}, Quat::euler(0, 70, 0));
        world.frame(0.001);
        expect_on_wheels("the car moved and turned between two steps");
        test::fixed_steps(world, 5);
        expect_on_wheels("rolling on");
    }
}

// Between two steps the wheels keep their poses, and a model is posed again only when it or
// anything above it moved: each kind of move puts it back, and a frame with no move leaves
// it alone.
TEST(VehicleWheels, ModelsMovedBetweenStepsArePutBackAndUnmovedOnesLeftAlone) {
    World world;
    test::ground(world);
    test::VehicleParts car = test::vehicle(world, {0, kRestHeight, 0});
    Transform& rig = world.create_object("rig", &car.root->transform()).transform();
    rig.set_local_position({0.1f, 0.2f, 0});
    rig.set_local_scale({1.2f, 1, 0.8f});
    Transform& stand = world.create_object("stand").transform();
    // Stands apart from the car, so a model hung from it is moved by something the car's own
    // transforms know nothing about.
    stand.set_position({4, 1, -2});
    Transform* models[4];
    for (int i = 0; i < 4; ++i) {
        models[i] = &world.create_object("model", &rig).transform();
        car.controller->wheel_models[static_cast<std::size_t>(i)] = models[i];
    }
    auto expect_on_wheels = [&](const std::string& when) {
        expect_models_on_wheels(car, models, when);
    };
    car.controller->input.throttle = 0.5f;
    car.controller->input.steer = 0.6f;
    test::fixed_steps(world, 20);
    expect_on_wheels("rolling");
    // The order matters: the moves add up in one world, and the fifth, sixth and seventh hang a
    // model elsewhere, move its new parent and hang it back.
    const struct {
        const char* name;
        std::function<void()> move;
    } moves[] = {
        {"a model moved itself", [&] { models[2]->set_position({9, 9, 9}); }},
        {"a model turned itself", [&] { models[1]->set_local_rotation(Quat::euler(40, 0, 0)); }},
        {"the models' parent moved", [&] { rig.set_local_position({-0.3f, 0.5f, 0.4f}); }},
        {"the car turned above the parent",
         [&] { car.root->transform().set_rotation(Quat::euler(0, 50, 10)); }},
        {"a model hung from another object", [&] { models[3]->set_parent(&stand, true); }},
        {"that object moved", [&] { stand.set_position({-4, 2, 3}); }},
        {"the model hung back, its place kept", [&] { models[3]->set_parent(&rig, true); }},
    };
    for (const auto& m : moves) {
        m.move();
        // This frame puts the models back. Seven moves with two 1 ms frames each add 14 ms, short
        // of a 20 ms step; with ten moves a step could fall due and roll the wheels during the
        // check for stillness.
        world.frame(0.001);
        expect_on_wheels(m.name);
        std::uint64_t before[4];
        // Taken after the models were put back. An unchanged version after the next frame shows
        // that no model was written to, which equal poses alone couldn't tell.
        for (int i = 0; i < 4; ++i) before[i] = models[i]->own_version();
        world.frame(0.001);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(models[i]->own_version(), before[i])
                << "after " << m.name << ", nothing moved: wheel " << i << " left alone";
        expect_on_wheels(std::string("still, after ") + m.name);
    }
}

// Wheels posed together share the chassis' rotation they were stepped with, and only that:
// one shared between two cars facing different ways gives each its own.
TEST(VehicleWheels, ASharedChassisTurnGivesEachCarItsOwn) {
    World world;
    test::ground(world);
    test::VehicleParts a = test::vehicle(world, {0, kRestHeight, 0}, "a");
    test::VehicleParts b = test::vehicle(world, {10, kRestHeight, 0}, "b");
    // The cars face 120 degrees apart, so a rotation left over from the other car would give a
    // plainly wrong axle.
    b.root->transform().set_rotation(Quat::euler(0, 120, 0));
    a.controller->input.throttle = 0.4f;
    b.controller->input.steer = 1;
    test::fixed_steps(world, 10);
    WheelCollider::ChassisTurn shared;
    for (int i : {0, 1, 3, 2}) {
        // The cars alternate in the inner loop, so at each call after the first the shared value
        // was last used for the other car. That is the case where a stale rotation would show.
        for (const test::VehicleParts* car : {&a, &b}) {
            WheelCollider* w = car->wheels[i];
            Vec3 p;
            Quat r;
            w->get_world_pose(p, r, shared);
            // The axle: the body's right, turned by the wheel's steering (spin leaves it be).
            const Vec3 axle = car->root->transform().rotation() *
                              (Quat::angle_axis(w->drive->steer_angle, Vec3::up()) * Vec3::right());
            EXPECT_NEAR((r * Vec3::right()).dot(axle), 1, 1e-4f)
                << car->root->name() << " wheel " << i;
        }
    }
}

}  // namespace
}  // namespace sr
