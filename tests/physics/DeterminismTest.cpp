/*
 * Drives the same scripted car run twice, each in a new World, and requires the two recordings to
 * agree bit for bit. The run takes its input from the step number alone, so a difference can only
 * come from the simulation or its event order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "physics/PhysicsTestKit.h"

namespace sr {
namespace {

// Poses are stored step by step, car first and then the crates in order: 13 bodies over 300 steps
// make 3900 entries. The events come from the coins and the car into one list, so their order
// across objects counts too.
struct Trace {
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<std::string> events;
};

// A car weaving through a field of coins into a pile of crates.
Trace run_once() {
    Trace trace;
    World world;
    test::ground(world);
    test::VehicleParts car = test::vehicle(world, {0, 0.9f, 0});
    std::vector<GameObject*> bodies{car.root};
    for (int i = 0; i < 12; ++i) {
        // Four columns and three layers: crate 11 has i % 4 = 3 and i / 4 = 2, which puts it at x
        // 1.5, y 2.5.
        GameObject& crate = test::box(world, "crate" + std::to_string(i),
                                      {-1.5f + (i % 4), 0.5f + (i / 4), 40}, {0.9f, 0.9f, 0.9f});
        test::body(crate, 20);
        bodies.push_back(&crate);
    }
    for (int i = 0; i < 10; ++i) {
        GameObject& coin = test::trigger_box(world, "coin" + std::to_string(i),
                                             {(i % 3) - 1.0f, 1, 4.0f * i + 3}, {1, 2, 1});
        coin.add_component<test::ContactLog>().lines = &trace.events;
    }
    car.root->add_component<test::ContactLog>().lines = &trace.events;
    for (int step = 0; step < 300; ++step) {
        car.controller->input.throttle = 1;
        // Steers one way for 50 steps (1 s), then the other.
        car.controller->input.steer = step % 100 < 50 ? 0.3f : -0.3f;
        test::fixed_steps(world, 1);
        for (GameObject* g : bodies) {
            trace.positions.push_back(g->transform().position());
            trace.rotations.push_back(g->transform().rotation());
        }
    }
    return trace;
}

TEST(Determinism, TwoIdenticalRunsGiveBitIdenticalPosesAndEvents) {
    Trace a = run_once();
    Trace b = run_once();
    // The sizes must match before memcmp, which reads as many bytes from b as a holds.
    ASSERT_EQ(a.positions.size(), b.positions.size());
    EXPECT_EQ(
        std::memcmp(a.positions.data(), b.positions.data(), a.positions.size() * sizeof(Vec3)), 0);
    EXPECT_EQ(
        std::memcmp(a.rotations.data(), b.rotations.data(), a.rotations.size() * sizeof(Quat)), 0);
    EXPECT_EQ(a.events, b.events);
    EXPECT_GT(a.events.size(), 10u) << "the run did drive through coins";
    // The last entry is crate 11 after the final step, compared with its starting place.
    EXPECT_NE(a.positions.back(), (Vec3{-1.5f + 3, 2.5f, 40})) << "the crates were hit";
}

}  // namespace
}  // namespace sr
