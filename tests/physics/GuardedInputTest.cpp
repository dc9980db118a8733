// NaN and infinity stop at the physics API: refused as content faults, nothing spreads.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "physics/PhysicsTestKit.h"
#include "platform/core/ContentFault.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

// Both values are tried because they go wrong in different ways: a NaN fails every comparison,
// while an infinity passes a plain "is it large" test and becomes NaN only in later arithmetic.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One bad component is enough for false.
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(GuardedInputs, NonFiniteForcesAndVelocitiesAreRefusedAndSpreadNowhere) {
    using Call = std::function<void(Rigidbody&)>;
    // Each entry spoils one component of one argument, so the linear, angular, mass and
    // centre-of-mass setters each have to make their own check.
    const Call calls[] = {
        [](Rigidbody& rb) {
            rb.add_force({kNaN, 0, 0});
        },
        [](Rigidbody& rb) {
            rb.add_force({0, kInf, 0}, ForceMode::Impulse);
        },
        [](Rigidbody& rb) {
            // Only the second argument is bad, so checking the first alone would let this through.
            rb.add_force_at_position({0, 1, 0}, {kNaN, 0, 0});
        },
        [](Rigidbody& rb) {
            rb.add_torque({0, 0, kNaN});
        },
        [](Rigidbody& rb) {
            rb.add_relative_torque({kInf, 0, 0}, ForceMode::Acceleration);
        },
        [](Rigidbody& rb) {
            rb.set_velocity({kInf, 0, 0});
        },
        [](Rigidbody& rb) {
            rb.set_angular_velocity({0, kNaN, 0});
        },
        [](Rigidbody& rb) { rb.set_mass(kNaN); },
        [](Rigidbody& rb) {
            rb.set_center_of_mass({kInf, 0, 0});
        },
    };
    int i = 0;
    // A new world for each call keeps a bad value that slipped in from colouring the next result.
    for (const Call& call : calls) {
        World world;
        test::ground(world);
        // Centres at 0.5 and 1.5 put the unit boxes face to face on the ground at y 0. The upper
        // one never gets a bad call, so a NaN in it can only have come through the contact.
        GameObject& low = test::box(world, "low", {0, 0.5f, 0}, {1, 1, 1});
        Rigidbody& a = test::body(low, 1);
        GameObject& high = test::box(world, "high", {0, 1.5f, 0}, {1, 1, 1});
        Rigidbody& b = test::body(high, 1);
        test::fixed_steps(world, 5);
        // No step runs between this and the check below, so the speed can be compared exactly.
        a.set_velocity({1, 0, 0});
        EXPECT_THROW(call(a), ContentFault) << "call " << i;
        EXPECT_EQ(a.velocity().x, 1) << "call " << i << ": untouched";
        EXPECT_EQ(a.mass(), 1);
        // A value that was stored in spite of the throw would reach the solver within these 0.4 s.
        test::fixed_steps(world, 20);
        EXPECT_TRUE(finite(a.world_center_of_mass())) << "call " << i;
        EXPECT_TRUE(finite(b.world_center_of_mass())) << "call " << i;
        EXPECT_TRUE(finite(b.velocity())) << "call " << i;
        EXPECT_FALSE(a.is_sleeping() && a.velocity().x > 0.5f);
        ++i;
    }
}

TEST(GuardedInputs, ABodyMovedToANonFinitePoseStaysWhereItWas) {
    World world;
    test::ground(world);
    GameObject& crate = test::box(world, "crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody& rb = test::body(crate, 1);
    GameObject& top = test::box(world, "top", {0, 1.5f, 0}, {1, 1, 1});
    Rigidbody& on_top = test::body(top, 1);
    test::fixed_steps(world, 5);
    test::LogCapture log;
    // No throw is expected here, unlike with the setters above: the error line is the only sign,
    // and the body keeps its last pose.
    crate.transform().set_position({kNaN, 0.5f, 0});
    test::fixed_steps(world, 5);
    EXPECT_TRUE(log.contains(LogLevel::Error, "NaN or infinite position"));
    EXPECT_NEAR(rb.world_center_of_mass().y, 0.5f, 0.01f);
    EXPECT_NEAR(on_top.world_center_of_mass().y, 1.5f, 0.01f);
    crate.transform().set_position({2, 0.5f, 0});
    test::fixed_steps(world, 2);
    EXPECT_NEAR(rb.world_center_of_mass().x, 2, 1e-3f) << "a good pose is taken again";
}

TEST(GuardedInputs, ANonFiniteVehicleInputIsRefused) {
    World world;
    test::ground(world);
    test::VehicleParts car = test::vehicle(world, {0, 0.894f, 0});
    test::fixed_steps(world, 10);
    test::LogCapture log;
    // The input is a plain field, so the write itself can't be refused; it is caught in the steps
    // and set back to 0.
    car.controller->input.throttle = kNaN;
    test::fixed_steps(world, 2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "vehicle input"));
    EXPECT_EQ(car.controller->input.throttle, 0);
    car.wheels[2]->drive->motor_torque = kInf;  // set by code behind the controller's back
    car.controller->set_enabled(false);
    // Written again after the disabling, so that the infinity is in place for the steps whatever
    // set_enabled did to the wheel.
    car.wheels[2]->drive->motor_torque = kInf;
    test::fixed_steps(world, 10);
    EXPECT_TRUE(log.contains(LogLevel::Error, "wheel torque"));
    EXPECT_TRUE(finite(car.body->velocity()));
    EXPECT_TRUE(finite(car.root->transform().position()));
    EXPECT_LT(car.body->velocity().length(), 0.5f);
}

}  // namespace
}  // namespace sr
