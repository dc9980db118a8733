// Small fast bodies (projectiles, props) do not pass through thin walls, whatever the phase
// of the step they arrive in.

#include <gtest/gtest.h>

#include "physics/PhysicsTestKit.h"

namespace sr {
namespace {

TEST(FastBodies, ASmallBallAt50MetresASecondNeverPassesAThinWall) {
    // One step moves the ball 1 m: twenty starts, 5 cm apart, cover every phase.
    int passed = 0;
    for (int phase = 0; phase < 20; ++phase) {
        World world;
        test::box(world, "wall", {0, 0, 10}, {4, 4, 0.2f});
        GameObject& ball = world.create_object("ball");
        ball.transform().set_position({0, 0, phase * 0.05f});
        ball.add_component<SphereCollider>().set_radius(0.25f);
        Rigidbody& rb = test::body(ball, 0.2f, false);
        rb.set_velocity({0, 0, 50});
        test::fixed_steps(world, 30);
        if (ball.transform().position().z > 10) ++passed;
    }
    EXPECT_EQ(passed, 0);
}

TEST(FastBodies, LargeBodiesAreNotSwept) {
    // A car-sized box at speed behaves as before: it is not small, so no sweep slows it.
    World world;
    GameObject& slab = test::box(world, "slab", {0, 0, 0}, {2, 1, 4});
    Rigidbody& rb = test::body(slab, 800, false);
    rb.set_velocity({0, 0, 60});
    test::fixed_steps(world, 10);
    EXPECT_NEAR(slab.transform().position().z, 12, 1e-3f);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

TEST(FastBodies, ASmallBallAt50MetresASecondNeverMissesAThinTrigger) {
    int missed = 0;
    for (int phase = 0; phase < 20; ++phase) {
        World world;
        GameObject& gate = test::trigger_box(world, "gate", {0, 0, 10}, {4, 4, 0.2f});
        auto& log = gate.add_component<test::ContactLog>();
        GameObject& ball = world.create_object("ball");
        ball.transform().set_position({0, 0, phase * 0.05f});
        ball.add_component<SphereCollider>().set_radius(0.25f);
        test::body(ball, 0.2f, false).set_velocity({0, 0, 50});
        test::fixed_steps(world, 30);
        if (log.trigger_enters != 1 || log.trigger_exits != 1) ++missed;
        EXPECT_GT(ball.transform().position().z, 20) << "triggers stop nothing";
    }
    EXPECT_EQ(missed, 0);
}

}  // namespace
}  // namespace sr
