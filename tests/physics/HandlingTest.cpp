// The handling rig: the test car (800 kg, rear-wheel drive, tyres of grip 1.2) driven on a
// wide flat box through the manoeuvres a player makes, with the figures they must stay
// within. Each run prints its figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "physics/PhysicsTestKit.h"

namespace sr {
namespace {

constexpr float kG = 9.81f;
constexpr float kRestHeight = 0.894f;
// Must equal the step that test::fixed_steps runs (0.02 s): accelerations are velocity differences
// divided by it, and times are step counts multiplied by it.
constexpr float kDt = 0.02f;

// GoogleTest builds a new fixture for each TEST_F, so every test starts with its own world and a
// settled car. Within one test the state carries over, and a second run has to reset it by hand.
class Handling : public ::testing::Test {
  protected:
    void SetUp() override {
        track = &test::ground(world, {4000, 1, 4000});
        car = test::vehicle(world, {0, kRestHeight, 0});
        c = car.controller;
        // Has no bearing on the runs until a collider is given the material "ice", which only the
        // acceleration test does.
        c->ground_materials.push_back({"Ice", "ice", 0.1f, 0});
        // Half a second for the car to come to rest on its wheels before a test sets it moving.
        test::fixed_steps(world, 25);
    }
    // Rolling straight ahead at `kmh`, controls released.
    void launch(float kmh) {
        // Dividing by 3.6 turns km/h into m/s: 100 becomes about 27.8. Only the body's velocity is
        // set, and the controls are left as they are, so callers apply brake, steer or throttle
        // after this returns.
        car.body->set_velocity(car.root->transform().forward() * (kmh / 3.6f));
        test::fixed_steps(world, 5);
    }
    Vec3 velocity() const { return car.body->velocity(); }
    float min_wheel_force() const {
        float f = 1e9f;
        for (WheelCollider* w : car.wheels) f = std::min(f, w->ground_hit().force);
        return f;
    }
    // The forward vector has unit length, so its y is the sine of the pitch: -0.087 gives about -5
    // degrees, nose down. The clamp keeps rounding just past 1 from making asin return NaN.
    float pitch_deg() const {
        return std::asin(std::clamp(car.root->transform().forward().y, -1.0f, 1.0f)) / kDeg2Rad;
    }
    float roll_deg() const {
        return std::asin(std::clamp(car.root->transform().right().y, -1.0f, 1.0f)) / kDeg2Rad;
    }
    // Tests the speed after each step, so the result is a multiple of 0.02 s. A speed not reached
    // within max_steps gives 1e9, which breaks any upper limit and meets any lower one.
    float seconds_to(float kmh, int max_steps) {
        for (int i = 1; i <= max_steps; ++i) {
            test::fixed_steps(world, 1);
            if (velocity().length() * 3.6f >= kmh) return i * kDt;
        }
        return 1e9f;
    }
    World world;
    GameObject* track = nullptr;
    test::VehicleParts car;
    VehicleController* c = nullptr;
};

TEST_F(Handling, AFullBrakeFrom100StopsStraightWithEveryWheelLoaded) {
    launch(100);
    Vec3 start = car.root->transform().position();
    c->input.brake = 1;
    float peak = 0, lightest = 1e9f, nose = 0;
    Vec3 before = velocity();
    int steps = 0;
    // Ends just short of standstill; the cap of 500 steps (10 s) ends the run if the car never
    // slows that far.
    while (velocity().length() > 0.3f && steps < 500) {
        test::fixed_steps(world, 1);
        ++steps;
        Vec3 now = velocity();
        // The whole velocity change of one step, in g: a loss of 0.235 m/s in 0.02 s is 11.8 m/s²,
        // or 1.2 g.
        peak = std::max(peak, (before - now).length() / kDt / kG);
        before = now;
        lightest = std::min(lightest, min_wheel_force());
        nose = std::min(nose, pitch_deg());
    }
    float distance = (car.root->transform().position() - start).length();
    std::printf(
        "handling: brake 100-0 in %.1f m, %.2f s, peak %.2f g, lightest wheel %.0f N, "
        "pitch %.1f deg\n",
        distance, steps * kDt, peak, lightest, nose);
    // For scale: a steady 1.2 g from 27.8 m/s needs 27.8² / (2 * 11.8), about 33 m.
    EXPECT_GE(distance, 30);
    EXPECT_LE(distance, 45);
    EXPECT_LE(peak, 1.4f);
    EXPECT_GT(lightest, 300) << "the rear wheels stay on the ground";
    EXPECT_GT(nose, -5) << "no standing on its nose";
    EXPECT_NEAR(car.root->transform().position().x, 0, 0.5f) << "straight";
}

// Without an anti-lock brake a full brake locks all four wheels. Locked tyres slide, their
// force at the ground against the slip: steering then turns the car little and never spins it.
TEST_F(Handling, LockedWheelsWithFullSteerSlideOnWithoutSpinning) {
    launch(100);
    c->input.brake = 1;
    c->input.steer = 1;
    // The -1 makes the check for a locked wheel fail if the loop ends before the sample is taken.
    float turned = 0, front_rpm = -1;
    for (int i = 0; i < 250 && velocity().length() > 1; ++i) {
        test::fixed_steps(world, 1);
        Vec3 f = car.root->transform().forward();
        // Heading away from +z, the launch direction, to either side. Keeping the largest value
        // catches a swing that later comes back.
        turned = std::max(turned, std::fabs(std::atan2(f.x, f.z)) / kDeg2Rad);
        if (i == 10) front_rpm = car.wheels[VehicleController::kFrontLeft]->rpm();
    }
    EXPECT_EQ(front_rpm, 0) << "locked";
    EXPECT_LT(turned, 10) << "the body does not come round";
}

TEST_F(Handling, ZeroTo100DependsOnTheGripOfTheGround) {
    c->input.throttle = 1;
    float asphalt = seconds_to(100, 1000);
    std::printf("handling: 0-100 on asphalt %.2f s\n", asphalt);
    EXPECT_GE(asphalt, 3);
    EXPECT_LE(asphalt, 8);

    // The same on ice (grip 0.1), from rest again.
    c->input.throttle = 0;
    track->get_component<BoxCollider>()->set_material("ice");
    // Throttle is already released, so the car stays put while it settles. Pose and both
    // velocities are reset together, or the second run would begin with motion left from the
    // first.
    car.root->transform().set_position_and_rotation({0, kRestHeight, 0}, Quat::identity());
    car.body->set_velocity({});
    car.body->set_angular_velocity({});
    test::fixed_steps(world, 25);
    c->input.throttle = 1;
    float ice = seconds_to(100, 5000);
    std::printf("handling: 0-100 on 0.1 grip %.2f s\n", ice);
    EXPECT_GE(ice, 3 * asphalt);
}

TEST_F(Handling, TheHandbrakeLocksTheRearAndTheTailStepsOut) {
    launch(60);
    c->input.steer = 0.3f;
    c->input.handbrake = true;
    // Starting values that fail the checks below if the sample at i == 10 is never reached.
    float slip_angle = 0, rear_skid = 0, rear_rpm = 1e9f, front_rpm = 0;
    for (int i = 0; i < 50; ++i) {
        test::fixed_steps(world, 1);
        Vec3 v = velocity();
        // At low speed the direction of travel says little about a drift, so sampling stops.
        if (v.length() < 3) break;
        Vec3 f = car.root->transform().forward();
        // The angle between where the car moves and where its nose points; 15 degrees corresponds
        // to a cosine of about 0.966.
        float cosine = std::clamp(v.normalized().dot(f), -1.0f, 1.0f);
        slip_angle = std::max(slip_angle, std::acos(cosine) / kDeg2Rad);
        if (i == 10) {
            for (int w : {VehicleController::kRearLeft, VehicleController::kRearRight}) {
                rear_skid = std::max(rear_skid, car.wheels[w]->ground_hit().skid);
                rear_rpm = std::min(rear_rpm, std::fabs(car.wheels[w]->rpm()));
            }
            front_rpm = std::fabs(car.wheels[VehicleController::kFrontLeft]->rpm());
        }
    }
    std::printf("handling: handbrake at 60 km/h: body slip angle %.1f deg, rear skid %.2f\n",
                slip_angle, rear_skid);
    EXPECT_GT(slip_angle, 15) << "the rear steps out: a drift";
    EXPECT_GT(rear_skid, 0.9f);
    EXPECT_EQ(rear_rpm, 0) << "locked";
    EXPECT_GT(front_rpm, 100) << "the front wheels still roll";
}

TEST_F(Handling, FullSteerAt60CornersHardWithVisibleRoll) {
    launch(60);
    c->input.steer = 1;
    c->input.throttle = 0.5f;
    float lateral = 0, roll = 0;
    int samples = 0;
    Vec3 before = velocity();
    for (int i = 0; i < 60; ++i) {
        test::fixed_steps(world, 1);
        Vec3 now = velocity();
        // Skips the first 20 steps (0.4 s), leaving 40 samples. `before` is still updated during
        // them, so the first sample spans a single step.
        if (i >= 20) {  // turned in
            Vec3 a = (now - before) / kDt;
            // Horizontal and at right angles to the travel, so the dot product leaves out speeding
            // up, slowing down and vertical motion.
            Vec3 across = Vec3::up().cross(now).normalized();
            lateral += std::fabs(a.dot(across));
            ++samples;
            roll = std::max(roll, std::fabs(roll_deg()));
        }
        before = now;
    }
    // Turns the sum into a mean in g: with 40 samples the divisor is 392.4.
    lateral /= samples * kG;
    std::printf("handling: full steer at 60 km/h: %.2f g lateral, roll %.1f deg, %.0f km/h after\n",
                lateral, roll, velocity().length() * 3.6f);
    EXPECT_GE(lateral, 0.8f);
    EXPECT_LE(lateral, 1.2f);
    EXPECT_GT(roll, 1) << "the body leans out of the turn";
    EXPECT_LT(roll, 15);
}

TEST_F(Handling, NoFlipOnFlatGroundAtAnySteerOrSpeed) {
    struct Case {
        float kmh, steer;
        bool handbrake;
        float throttle;
    } cases[] = {
        {30, 1, false, 1},  {60, 1, false, 1},   {100, 1, false, 1}, {150, 1, false, 1},
        {180, 1, false, 1}, {100, -1, false, 0}, {60, 1, true, 0},   {120, 1, true, 0},
        {180, -1, true, 1}, {100, 1, false, 0},
    };
    // All cases share one world and car, so each first restores pose, velocities and controls,
    // then settles for ten steps before launching.
    for (const Case& k : cases) {
        car.root->transform().set_position_and_rotation({0, kRestHeight, 0}, Quat::identity());
        car.body->set_angular_velocity({});
        c->input = {};
        car.body->set_velocity({});
        test::fixed_steps(world, 10);
        launch(k.kmh);
        c->input.steer = k.steer;
        c->input.handbrake = k.handbrake;
        c->input.throttle = k.throttle;
        float lowest_up = 1;
        // Four seconds, with the steering reversed after each 50 steps.
        for (int i = 0; i < 200; ++i) {
            test::fixed_steps(world, 1);
            // The y of the up vector is the cosine of the tilt: 1 when level, and the 0.8 limit
            // below is about 37 degrees.
            lowest_up = std::min(lowest_up, car.root->transform().up().y);
            // Full steer back and forth, the hardest the player can do.
            if (i % 50 == 49) c->input.steer = -c->input.steer;
        }
        EXPECT_GT(lowest_up, 0.8f)
            << k.kmh << " km/h steer " << k.steer << " handbrake " << k.handbrake;
    }
}

}  // namespace
}  // namespace sr
