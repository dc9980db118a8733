// Pairs where nothing moves cost nothing: no stays while both sides sleep, and the pair
// carries on (no exit) until one of them moves.

#include <gtest/gtest.h>

#include "physics/PhysicsTestKit.h"

namespace sr {
namespace {

// Follows one contact pair through its life: one enter, stays while the crate is awake, silence
// during sleep, one exit when it is thrown up and a second enter when it lands. The counters live
// on the crate, so they show what its own components hear.
TEST(SleepingContacts, ARestingCrateFallsSilentAndKeepsItsPairUntilItMoves) {
    World world;
    test::ground(world);
    GameObject& crate = test::box(world, "crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody& rb = test::body(crate, 10);
    auto& log = crate.add_component<test::ContactLog>();
    int steps = 0;
    // The cap turns a crate that never settles into a failed assertion instead of an endless loop.
    // The same counter goes on in the landing loop below.
    while (!rb.is_sleeping() && steps < 500) {
        test::fixed_steps(world, 1);
        ++steps;
    }
    ASSERT_TRUE(rb.is_sleeping());
    EXPECT_EQ(log.collision_enters, 1);
    // Taken once the crate sleeps, so any stay in the next 100 steps would show up as a
    // difference.
    int stays = log.collision_stays;
    EXPECT_GT(stays, 10) << "stays while it settled";
    test::fixed_steps(world, 100);
    EXPECT_EQ(log.collision_stays, stays) << "asleep: no stays";
    EXPECT_EQ(log.collision_exits, 0) << "and no exit: it still lies there";

    rb.add_force({0, 300, 0}, ForceMode::Impulse);  // thrown up: 30 m/s
    test::fixed_steps(world, 10);
    EXPECT_EQ(log.collision_exits, 1);
    EXPECT_EQ(log.collision_enters, 1);
    // At 30 m/s the flight lasts about 2 * 30 / 9.81 = 6.1 s, some 300 steps, so the limit leaves
    // plenty of room.
    while (log.collision_enters < 2 && steps < 2000) {
        test::fixed_steps(world, 1);
        ++steps;
    }
    EXPECT_EQ(log.collision_enters, 2) << "lands again";
}

// Two crates asleep on the ground; one is woken in some way, the other must hear nothing.
struct RestingYard {
    // Owns the objects and components the pointers below refer to, so they are good for as long as
    // the yard lives and the tests destroy nothing.
    World world;
    GameObject* ground = nullptr;
    Rigidbody* woken = nullptr;
    Rigidbody* other = nullptr;
    test::ContactLog* woken_log = nullptr;
    test::ContactLog* other_log = nullptr;

    // Steps until both crates sleep, but for at most 500 steps. Nothing is reported if that fails,
    // so every test has to assert sleep itself. The crates stand 5 m apart and share only the
    // ground, which means that news of one can reach the other only through that ground.
    RestingYard() {
        ground = &test::ground(world, {40, 1, 40});
        GameObject& a = test::box(world, "a", {-3, 0.5f, 0}, {1, 1, 1});
        GameObject& b = test::box(world, "b", {3, 0.5f, 0}, {1, 1, 1});
        woken = &test::body(a, 10);
        other = &test::body(b, 10);
        woken_log = &a.add_component<test::ContactLog>();
        other_log = &b.add_component<test::ContactLog>();
        for (int i = 0; i < 500 && !(woken->is_sleeping() && other->is_sleeping()); ++i)
            test::fixed_steps(world, 1);
    }
};

TEST(SleepingContacts, AWokenCrateThatNoLongerTouchesHearsItsExitAtOnce) {
    struct Case {
        // Moves made through a transform are seen by the next step, which finds the crates apart
        // already. A thrown crate still touches when its first step looks for contacts and is
        // carried up after that, so the second step is the first to see the gap.
        const char* how;
        void (*wake)(RestingYard&);
        int steps_to_exit;  // the first step that sees them apart
        bool other_keeps_ground;
    };
    const Case cases[] = {
        {"moved up by code",
         [](RestingYard& y) {
             y.woken->transform().set_position({-3, 3, 0});
         },
         1, true},
        {"ground moved away by code",
         [](RestingYard& y) {
             // The ground's centre goes from -0.5 to -5.5, taking the surface 5 m below both
             // crates. Both lose their contact, which is why this case makes no claim about the
             // other one.
             y.ground->transform().set_position({0, -5.5f, 0});
         },
         1, false},
        {"thrown up",
         [](RestingYard& y) {
             // 50 m/s lifts the crate by about 1 m in one step, far enough to be clearly apart
             // when the second step looks.
             y.woken->set_velocity({0, 50, 0});
         },
         2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        RestingYard yard;
        ASSERT_TRUE(yard.woken->is_sleeping());
        ASSERT_TRUE(yard.other->is_sleeping());
        // Read before the 50 quiet steps, so the comparison at the end covers those as well as the
        // steps after the wake.
        int other_stays = yard.other_log->collision_stays;
        test::fixed_steps(yard.world, 50);  // long asleep: nothing looks at the pairs
        c.wake(yard);
        // Runs zero steps for the cases that expect the exit in the first one, and one step for
        // the thrown crate.
        test::fixed_steps(yard.world, c.steps_to_exit - 1);
        EXPECT_EQ(yard.woken_log->collision_exits, 0) << "not before it is apart";
        test::fixed_steps(yard.world, 1);
        EXPECT_EQ(yard.woken_log->collision_exits, 1);
        if (c.other_keeps_ground) {
            EXPECT_EQ(yard.other_log->collision_exits, 0) << "the other crate still lies there";
            EXPECT_EQ(yard.other_log->collision_stays, other_stays) << "and is still asleep";
        }
    }
}

TEST(SleepingContacts, AWokenCrateThatStillTouchesHearsStaysAgain) {
    RestingYard yard;
    ASSERT_TRUE(yard.woken->is_sleeping());
    test::fixed_steps(yard.world, 50);
    int stays = yard.woken_log->collision_stays;
    int other_stays = yard.other_log->collision_stays;
    // Wakes the crate without moving it. Each of the three steps must then bring exactly one stay,
    // so it may not drop off again in between, and the pair must be taken up as the old one,
    // without a new enter.
    yard.woken->wake_up();
    test::fixed_steps(yard.world, 3);
    EXPECT_EQ(yard.woken_log->collision_stays, stays + 3);
    EXPECT_EQ(yard.woken_log->collision_enters, 1) << "the same pair carries on";
    EXPECT_EQ(yard.woken_log->collision_exits, 0);
    EXPECT_EQ(yard.other_log->collision_stays, other_stays);
}

// Settled islands are left out of the solver's island pass; what is awake and touches one
// must still reach it: a lift rising under a crate, a pusher sliding into one, a crate
// shoved into another.
TEST(SleepingContacts, WhatIsAwakeStillWakesASettledCrateItTouches) {
    World world;
    test::ground(world, {40, 1, 40});
    GameObject& lift = test::box(world, "lift", {0, 0.25f, 0}, {2, 0.5f, 2});  // sunk in the ground
    // Kinematic bodies are moved by the test through their transforms. They have to act on
    // sleeping crates although no force or velocity is ever set on them.
    test::body(lift, 50).set_kinematic(true);
    GameObject& pusher = test::box(world, "pusher", {-14, 0.5f, 8}, {1, 1, 1});
    test::body(pusher, 50).set_kinematic(true);
    GameObject& on_lift = test::box(world, "on lift", {0, 1, 0}, {1, 1, 1});
    GameObject& pushed = test::box(world, "pushed", {-10, 0.5f, 8}, {1, 1, 1});
    GameObject& shoved = test::box(world, "shoved", {3, 0.5f, 0}, {1, 1, 1});
    GameObject& target = test::box(world, "target", {6, 0.5f, 0}, {1, 1, 1});
    GameObject& far = test::box(world, "far", {10, 0.5f, -10}, {1, 1, 1});
    // The order counts: index 2 is the crate that gets shoved and index 4 the far one that must
    // sleep on.
    Rigidbody* bodies[] = {&test::body(on_lift, 10), &test::body(pushed, 10),
                           &test::body(shoved, 10), &test::body(target, 10), &test::body(far, 10)};
    auto asleep = [&] {
        for (Rigidbody* b : bodies)
            if (!b->is_sleeping()) return false;
        return true;
    };
    for (int i = 0; i < 600 && !asleep(); ++i) test::fixed_steps(world, 1);
    ASSERT_TRUE(asleep());
    // Some more steps after the last crate fell asleep, so that all five have been at rest for a
    // while before anything moves.
    test::fixed_steps(world, 30);

    // The measured height is used instead of the nominal 1, as settling may shift the crate
    // slightly.
    const float start = on_lift.transform().position().y;
    for (int i = 1; i <= 100; ++i) {
        // Small moves rather than one jump: the lift rises 0.01 m per step, 1 m in all, and the
        // pusher advances 0.05 m per step. The pusher has 3 m to go before it reaches its crate,
        // at about step 60, and ends at x = -9. A crate left asleep would still be at -10.
        lift.transform().set_position({0, 0.25f + 0.01f * static_cast<float>(i), 0});
        pusher.transform().set_position({-14 + 0.05f * static_cast<float>(i), 0.5f, 8});
        test::fixed_steps(world, 1);
    }
    EXPECT_NEAR(on_lift.transform().position().y, start + 1.0f, 0.05f) << "carried up";
    EXPECT_GT(pushed.transform().position().x, -9.2f) << "pushed ahead of the pusher";

    // The gap to the target is 2 m, so the shoved crate has to slide across it within the 60 steps
    // and then wake a sleeper that nobody else has touched.
    bodies[2]->set_velocity({8, 0, 0});
    test::fixed_steps(world, 60);
    EXPECT_GT(target.transform().position().x, 6.5f) << "the shoved crate passed its push on";
    EXPECT_TRUE(bodies[4]->is_sleeping()) << "nothing touched the far crate";
}

}  // namespace
}  // namespace sr
