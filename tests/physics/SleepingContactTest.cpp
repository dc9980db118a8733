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

// Two crates asleep on the ground; one is woken in some way, the other must hear nothing.
struct RestingYard {
    World world;
    GameObject* ground = nullptr;
    Rigidbody* woken = nullptr;
    Rigidbody* other = nullptr;
    test::ContactLog* woken_log = nullptr;
    test::ContactLog* other_log = nullptr;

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
             y.ground->transform().set_position({0, -5.5f, 0});
         },
         1, false},
        {"thrown up",
         [](RestingYard& y) {
             y.woken->set_velocity({0, 50, 0});
         },
         2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        RestingYard yard;
        ASSERT_TRUE(yard.woken->is_sleeping());
        ASSERT_TRUE(yard.other->is_sleeping());
        int other_stays = yard.other_log->collision_stays;
        test::fixed_steps(yard.world, 50);  // long asleep: nothing looks at the pairs
        c.wake(yard);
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
    yard.woken->wake_up();
    test::fixed_steps(yard.world, 3);
    EXPECT_EQ(yard.woken_log->collision_stays, stays + 3);
    EXPECT_EQ(yard.woken_log->collision_enters, 1) << "the same pair carries on";
    EXPECT_EQ(yard.woken_log->collision_exits, 0);
    EXPECT_EQ(yard.other_log->collision_stays, other_stays);
}

}  // namespace
}  // namespace sr
