// Pairs where nothing moves cost nothing: no stays while both sides sleep, and the pair
// carries on (no exit) until one of them moves.

#include <gtest/gtest.h>

#include "physics/PhysicsTestKit.h"

namespace sr {
namespace {

TEST(SleepingContacts, ARestingCrateFallsSilentAndKeepsItsPairUntilItMoves) {
    World world;
    test::ground(world);
    GameObject& crate = test::box(world, "crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody& rb = test::body(crate, 10);
    auto& log = crate.add_component<test::ContactLog>();
    int steps = 0;
    while (!rb.is_sleeping() && steps < 500) {
        test::fixed_steps(world, 1);
        ++steps;
    }
    ASSERT_TRUE(rb.is_sleeping());
    EXPECT_EQ(log.collision_enters, 1);
    int stays = log.collision_stays;
    EXPECT_GT(stays, 10) << "stays while it settled";
    test::fixed_steps(world, 100);
    EXPECT_EQ(log.collision_stays, stays) << "asleep: no stays";
    EXPECT_EQ(log.collision_exits, 0) << "and no exit: it still lies there";

    rb.add_force({0, 300, 0}, ForceMode::Impulse);  // thrown up: 30 m/s
    test::fixed_steps(world, 10);
    EXPECT_EQ(log.collision_exits, 1);
    EXPECT_EQ(log.collision_enters, 1);
    while (log.collision_enters < 2 && steps < 2000) {
        test::fixed_steps(world, 1);
        ++steps;
    }
    EXPECT_EQ(log.collision_enters, 2) << "lands again";
}

}  // namespace
}  // namespace sr
