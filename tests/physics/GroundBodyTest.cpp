// Wheels on things that move: the reaction on the body a wheel stands on, platforms that
// carry the car, obstacles moved by code that hit it, and what the wheel rays may stand on.

#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsTestKit.h"
#include "state/GameLayers.h"

namespace sr {
namespace {

// Height of the car's root when parked on a surface at y = 0. On a raised surface its height is
// added, such as 0.2 for the plank.
constexpr float kRestHeight = 0.894f;
// Length of a fixed step in seconds. It turns an impulse into a force, and a speed into the
// distance to move per step.
constexpr float kDt = 0.02f;

// The impulse the plank gets from the ground under it, each step.
struct GroundPush : Component {
    // Overwritten at each contact report, not summed, so after the run it holds the last one.
    // Filtering by name keeps contacts with anything but the ground out.
    Vec3 impulse;
    void on_collision_stay(const Collision& c) override {
        if (c.collider->name() == "ground") impulse = c.impulse;
    }
};

TEST(GroundBodies, ACarParkedOnAPlankLoadsItWithItsWeight) {
    World world;
    test::ground(world);
    GameObject& plank = test::box(world, "plank", {0, 0.1f, 0}, {6, 0.2f, 6});
    test::body(plank, 200);
    auto& push = plank.add_component<GroundPush>();
    test::VehicleParts car = test::vehicle(world, {0, kRestHeight + 0.2f, 0});
    test::fixed_steps(world, 150);
    // Impulse over time is force, and force over gravity is mass: 196.2 / 0.02 / 9.81 = 1000 kg,
    // of which the plank is 200.
    float carried = push.impulse.y / kDt / 9.81f;
    EXPECT_NEAR(carried, 1000, 60) << "plank and car, kg";
    EXPECT_NEAR(car.root->transform().position().y, kRestHeight + 0.2f, 0.03f);
    for (WheelCollider* w : car.wheels) EXPECT_EQ(w->ground_hit().collider->name(), "plank");
}

TEST(GroundBodies, AKinematicPlatformCarriesTheCarAlong) {
    World world;
    // The deck's top is at y = 0 and there is no ground below, so the car can only be held up and
    // moved by the deck.
    GameObject& deck = test::box(world, "deck", {0, -0.25f, 0}, {8, 0.5f, 8});
    test::body(deck, 1000).set_kinematic(true);
    test::VehicleParts car = test::vehicle(world, {0, kRestHeight, 0});
    test::fixed_steps(world, 30);
    Vec3 start = car.root->transform().position();
    // Sideways, up and back down: 10 m along x over 4 s, easing in and out.
    const int steps = 200;
    for (int i = 1; i <= steps; ++i) {
        float u = float(i) / steps;
        // The sine term makes the sideways speed zero at both ends: x is 0 at u = 0, 5 at u = 0.5
        // and 10 at u = 1, with a peak of 5 m/s halfway. A sudden start could make the tyres slip
        // and spoil the 0.3 m tolerance.
        float x = 10 * (u - std::sin(2 * kPi * u) / (2 * kPi));
        deck.transform().set_position({x, -0.25f + 0.5f * std::sin(kPi * u), 0});
        test::fixed_steps(world, 1);
    }
    test::fixed_steps(world, 30);
    Vec3 moved = car.root->transform().position() - start;
    EXPECT_NEAR(moved.x, 10, 0.3f);
    EXPECT_NEAR(moved.y, 0, 0.05f);
    EXPECT_NEAR(moved.z, 0, 0.3f);
    EXPECT_NEAR(car.body->velocity().length(), 0, 0.2f);
    // The deck is moved through its transform. Once that stops, its velocity must fall back to
    // zero, or it would go on carrying the car.
    EXPECT_NEAR(deck.get_component<Rigidbody>()->velocity().length(), 0, 1e-3f) << "at rest";
}

TEST(GroundBodies, ObstaclesMovedByCodeHitAParkedCarAtTheirSpeed) {
    struct Case {
        const char* what;
        bool kinematic_body;
    } cases[] = {{"kinematic body", true}, {"collider moved by code", false}};
    for (const Case& k : cases) {
        World world;
        test::ground(world);
        test::VehicleParts car = test::vehicle(world, {0, kRestHeight, 0});
        GameObject& gate = test::box(world, "gate", {6, 1, 0}, {1, 1.5f, 3});
        if (k.kinematic_body) test::body(gate, 500).set_kinematic(true);
        test::fixed_steps(world, 30);
        // The gate moves 0.2 m a step, which is 10 m/s, for at most 8 m. The loop ends at the
        // first impact so that the count can be checked right then.
        for (int i = 0; i < 40 && car.controller->impact_count() == 0; ++i) {
            gate.transform().set_position(gate.transform().position() + Vec3{-10 * kDt, 0, 0});
            test::fixed_steps(world, 1);
        }
        EXPECT_EQ(car.controller->impact_count(), 1) << k.what << ": 10 m/s counts as an impact";
        // Five more steps press the gate on by another metre, giving the kinematic body time to
        // set the car moving.
        for (int i = 0; i < 5; ++i) {
            gate.transform().set_position(gate.transform().position() + Vec3{-10 * kDt, 0, 0});
            test::fixed_steps(world, 1);
        }
        if (k.kinematic_body) {
            EXPECT_LT(car.body->velocity().x, -0.5f) << "and pushes the car";
        }
    }
}

TEST(GroundBodies, WheelRaysStandOnlyOnTheLayersOfTheirMask) {
    World world;
    GameObject& track = test::ground(world);
    GameObject& mat = test::box(world, "mat", {0, 0.05f, 0}, {6, 0.1f, 6});
    mat.set_layer(GameLayers::kRadar);
    test::VehicleParts car = test::vehicle(world, {0, kRestHeight + 0.1f, 0});
    test::fixed_steps(world, 60);
    for (WheelCollider* w : car.wheels) EXPECT_EQ(w->ground_hit().collider->name(), "mat");
    // Every layer except the mat's. The mask concerns the wheel rays alone; the mat stays solid
    // for the chassis.
    for (WheelCollider* w : car.wheels) w->layer_mask = ~Layers::mask({GameLayers::kRadar});
    car.root->transform().set_position({0, kRestHeight, 0});  // the chassis clears the mat
    test::fixed_steps(world, 60);
    for (WheelCollider* w : car.wheels) {
        ASSERT_TRUE(w->is_grounded());
        // The hit has to be the track at height 0, not the mat's top at 0.1, although the mat
        // still lies between wheel and track.
        EXPECT_EQ(w->ground_hit().collider.get(), track.get_component<BoxCollider>());
        EXPECT_NEAR(w->ground_hit().point.y, 0, 1e-3f) << "through the mat";
    }
}

}  // namespace
}  // namespace sr
