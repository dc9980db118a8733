#include <gtest/gtest.h>

#include <cmath>

#include "actors/CarRotate.h"
#include "physics/PhysicsTestKit.h"

namespace sr {
namespace {

using test::vehicle;
using test::VehicleParts;

// Vehicles in the air without gravity stay where they are unless something acts on them.
VehicleParts floating_car(World& w, Vec3 pos, float mass = 800, bool with_tilt = true) {
    VehicleParts v = vehicle(w, pos);
    v.body->set_mass(mass);
    v.body->set_use_gravity(false);
    if (with_tilt) v.root->add_component<CarRotate>();
    return v;
}

TEST(CarRotateTest, TiltPitchesAnAirborneVehicleTheSameEitherWayWhateverItsMass) {
    World world;
    VehicleParts up = floating_car(world, {0, 100, 0});
    VehicleParts down = floating_car(world, {50, 100, 0});
    VehicleParts heavy = floating_car(world, {100, 100, 0}, 2400);
    world.step();
    up.root->get_component<CarRotate>()->Rotate(1);
    down.root->get_component<CarRotate>()->rotateangle = -1;
    heavy.root->get_component<CarRotate>()->Rotate(1);
    world.step(10);
    Vec3 wu = up.body->angular_velocity(), wd = down.body->angular_velocity(),
         wh = heavy.body->angular_velocity();
    // Ten frames of 1 × 0.1 × 1/60 rad/s each, about the vehicle's right axis.
    EXPECT_NEAR(std::fabs(wu.x), 10 * 0.1f / 60, 0.001f);
    EXPECT_NEAR(wu.x, -wd.x, 1e-5);
    EXPECT_NEAR(wu.y, 0, 1e-5);
    EXPECT_NEAR(wu.z, 0, 1e-5);
    EXPECT_NEAR(wu.x, wh.x, 1e-5) << "a change of angular velocity does not depend on mass";
}

TEST(CarRotateTest, NoTiltAndNoPullWhileATestedWheelIsOnTheGround) {
    World world;
    test::ground(world);
    VehicleParts tilted = vehicle(world, {0, 1.2f, 0});
    tilted.root->add_component<CarRotate>();
    VehicleParts plain = vehicle(world, {20, 1.2f, 0});
    world.run_for(2);  // both settle on their wheels
    ASSERT_TRUE(tilted.controller->rear_left()->is_grounded());
    ASSERT_FALSE(tilted.root->get_component<CarRotate>()->airborne());
    tilted.root->get_component<CarRotate>()->Rotate(5);
    tilted.body->set_velocity({0, 0.5f, 0});
    plain.body->set_velocity({0, 0.5f, 0});
    world.step(3);
    EXPECT_NEAR(tilted.body->angular_velocity().x, plain.body->angular_velocity().x, 1e-4);
    EXPECT_NEAR(tilted.body->velocity().y, plain.body->velocity().y, 1e-4);
}

TEST(CarRotateTest, ARisingVehicleIsPulledDownAndAFallingOneIsNot) {
    World world;
    VehicleParts pulled = vehicle(world, {0, 100, 0});
    pulled.root->add_component<CarRotate>();
    VehicleParts free = vehicle(world, {50, 100, 0});
    world.frame(0.02);
    pulled.body->set_velocity({0, 10, 0});
    free.body->set_velocity({0, 10, 0});
    // Frames of one physics step each: the force of a frame acts in the next frame's step.
    for (int i = 0; i < 6; ++i) world.frame(0.02);
    // 900000 × 0.02 N on 800 kg: 22.5 m/s² beyond gravity, for five steps of 0.02 s.
    float pulled_vy = pulled.body->velocity().y, free_vy = free.body->velocity().y;
    EXPECT_NEAR(free_vy - pulled_vy, 5 * 0.02f * 22.5f, 0.01f);

    pulled.body->set_velocity({0, -3, 0});
    free.body->set_velocity({0, -3, 0});
    world.frame(0.02);  // the force of the last rising frame still acts once
    float gap = free.body->velocity().y - pulled.body->velocity().y;
    for (int i = 0; i < 4; ++i) world.frame(0.02);
    EXPECT_NEAR(free.body->velocity().y - pulled.body->velocity().y, gap, 1e-4)
        << "no pull while falling";
}

TEST(CarRotateTest, OnlyTheRearLeftAndFrontRightWheelsCount) {
    World world;
    VehicleParts v = floating_car(world, {0, 100, 0});
    world.step();
    EXPECT_TRUE(v.root->get_component<CarRotate>()->airborne());
    // A vehicle missing a tested wheel is a content fault, not a crash.
    v.controller->wheels[VehicleController::kRearLeft] = nullptr;
    EXPECT_THROW((void)v.root->get_component<CarRotate>()->airborne(), ContentFault);
}

}  // namespace
}  // namespace sr
