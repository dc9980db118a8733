/*
 * Checks who hears about trigger overlaps, when and how often. ContactLog components count the
 * callbacks their object gets and can also write them to a shared list of lines, which lets a test
 * compare the two sides of a pair or the order of delivery. Overlaps are found during fixed steps,
 * so objects are placed or moved first, then stepped, then the logs are read. Leaving the world is
 * the exception: deactivating an object brings the other side its exit at once. Small local
 * components act from inside a callback to test what happens in the middle of a delivery.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics/PhysicsTestKit.h"
#include "platform/core/ContentFault.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

using test::ContactLog;

int count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A ball gliding along +z through a trigger, with no gravity.
class TriggerPass : public ::testing::Test {
  protected:
    // The coin has no body, so it is a static trigger, and the ball brings the body that makes the
    // pair count. The ball starts at rest 4 m away, outside the trigger; each test gives it a
    // velocity or puts it in the middle.
    void SetUp() override {
        coin = &test::trigger_box(world, "coin", {0, 0, 0}, {2, 2, 2});
        coin_log = &coin->add_component<ContactLog>();
        coin_log->lines = &lines;
        ball = &world.create_object("ball");
        ball->transform().set_position({0, 0, -4});
        ball->add_component<SphereCollider>().set_radius(0.5f);
        rb = &test::body(*ball, 1, false);
        ball_log = &ball->add_component<ContactLog>();
        ball_log->lines = &lines;
    }
    // Declared before the world and so destroyed after it, because both logs hold a pointer to
    // this list.
    std::vector<std::string> lines;
    World world;
    GameObject* coin = nullptr;
    GameObject* ball = nullptr;
    Rigidbody* rb = nullptr;
    ContactLog* coin_log = nullptr;
    ContactLog* ball_log = nullptr;
};

TEST_F(TriggerPass, EnterAndExitOncePerPassAndStayEveryStepBetween) {
    rb->set_velocity({0, 0, 5});  // 0.1 m per step: from -4 to +4 in 80 steps
    int first_inside = -1, last_inside = -1;
    for (int step = 0; step < 90; ++step) {
        // Enters and stays are added up so that any step in which the coin reports the ball as
        // inside raises the sum. An exit does not, so last_inside is the last step with an
        // overlap.
        int before = coin_log->trigger_enters + coin_log->trigger_stays;
        test::fixed_steps(world, 1);
        if (coin_log->trigger_enters + coin_log->trigger_stays > before) {
            if (first_inside < 0) first_inside = step;
            last_inside = step;
        }
    }
    EXPECT_EQ(coin_log->trigger_enters, 1);
    EXPECT_EQ(coin_log->trigger_exits, 1);
    EXPECT_EQ(ball_log->trigger_enters, 1) << "both sides hear it";
    EXPECT_EQ(ball_log->trigger_exits, 1);
    // Overlap lasts while |z| < 1.5 (box half size plus radius): 30 steps of 0.1 m.
    EXPECT_NEAR(coin_log->trigger_stays, 29, 2);
    // If the ball is inside from step f to step l, step f brings the enter and each later one a
    // stay, which makes l - f stays. With 30 steps of overlap that is 29.
    EXPECT_EQ(coin_log->trigger_stays, last_inside - first_inside)
        << "a stay in every step after the enter";
    EXPECT_EQ(count(lines, "coin trigger_enter ball"), 1);
    EXPECT_EQ(count(lines, "ball trigger_enter coin"), 1);
    EXPECT_EQ(ball_log->collision_enters, 0) << "a trigger pushes nothing";
    // A solid coin would have slowed the ball or turned it back.
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f);
}

TEST_F(TriggerPass, ExitReachesTheOtherSideAtOnceWhenAnObjectIsDeactivated) {
    ball->transform().set_position({0, 0, 0});
    // The first step brings the enter, the second a stay, so the pair is well established before
    // the ball leaves.
    test::fixed_steps(world, 2);
    ASSERT_EQ(coin_log->trigger_enters, 1);
    ball->set_active(false);
    EXPECT_EQ(coin_log->trigger_exits, 1) << "delivered when the ball left, not a step later";
    EXPECT_EQ(ball_log->trigger_exits, 0) << "the side that left hears nothing";
    // More steps must not deliver the same exit again, nor find the inactive ball still inside.
    test::fixed_steps(world, 3);
    EXPECT_EQ(coin_log->trigger_exits, 1);
    EXPECT_EQ(coin_log->trigger_enters, 1);
    ball->set_active(true);
    // The ball never moved, yet its return counts as a new meeting, so the old pair may not be
    // kept over the absence.
    test::fixed_steps(world, 1);
    EXPECT_EQ(coin_log->trigger_enters, 2) << "back in the world, back in the trigger";
}

TEST_F(TriggerPass, DeactivatedTriggerSendsItsExitToTheBody) {
    ball->transform().set_position({0, 0, 0});
    test::fixed_steps(world, 2);
    // The mirror image of the test above: now the trigger leaves and the side with the body is the
    // one that stays to hear it.
    coin->set_active(false);
    EXPECT_EQ(ball_log->trigger_exits, 1);
    EXPECT_EQ(count(lines, "ball trigger_exit coin"), 1);
    EXPECT_EQ(coin_log->trigger_exits, 0);
}

TEST_F(TriggerPass, DestroyedObjectGetsItsExitDeliveredOnce) {
    ball->transform().set_position({0, 0, 0});
    test::fixed_steps(world, 2);
    world.destroy(*ball);
    // The count is first read after a step, so the test accepts an exit sent during destroy or in
    // the next step, but the later steps must not add another. Only the coin's log is read, since
    // the ball's goes away with the ball.
    test::fixed_steps(world, 1);
    EXPECT_EQ(coin_log->trigger_exits, 1);
    test::fixed_steps(world, 3);
    EXPECT_EQ(coin_log->trigger_exits, 1);
    EXPECT_EQ(coin_log->trigger_enters, 1);
}

TEST_F(TriggerPass, DestroyingTheOtherSideInsideTheEnterCallbackIsSafe) {
    struct Picker : Component {
        // Takes the ball out of the world while its enter is still being handed round. The loop
        // that delivers callbacks must cope with a pair whose other side has just gone.
        void on_trigger_enter(Collider& other) override { other.game_object().set_active(false); }
    };
    coin->add_component<Picker>();
    ball->transform().set_position({0, 0, 0});
    test::fixed_steps(world, 3);
    EXPECT_EQ(coin_log->trigger_enters, 1);
    EXPECT_FALSE(ball->active_self());
    // The coin's side is served first. A side that never heard the enter must not hear an exit
    // either, while the coin, which did hear one, gets its matching exit.
    EXPECT_EQ(ball_log->trigger_enters, 0) << "the ball left before its turn came";
    EXPECT_EQ(ball_log->trigger_exits, 0);
    EXPECT_EQ(coin_log->trigger_exits, 1);
}

TEST(TriggerDelivery, ASideThatLeftDuringDeliveryHearsNoLaterExit) {
    // The car sits in a killer zone and a coin. In one step the coin is taken away (its pair
    // ends) and the zone switches the car off (an earlier pair): the coin's exit reaches only
    // the coin.
    struct Killer : Component {
        // Stays false while the pairs are being set up, so the car is switched off in exactly the
        // step the test picks.
        bool armed = false;
        void on_trigger_stay(Collider& other) override {
            if (armed) other.game_object().set_active(false);
        }
    };
    World world;
    GameObject& zone = test::trigger_box(world, "zone", {0, 0, 0}, {4, 4, 4});
    auto& killer = zone.add_component<Killer>();
    GameObject& car = test::box(world, "car", {0, 0, 0}, {1, 1, 1});
    test::body(car, 1, false);
    auto& car_log = car.add_component<ContactLog>();
    // This step makes the zone and the car meet before the coin exists. Their pair is thereby the
    // earlier one and is delivered first later on, which the test depends on.
    test::fixed_steps(world, 1);
    GameObject& coin = test::trigger_box(world, "coin", {0, 0, 0}, {1, 1, 1});
    auto& coin_log = coin.add_component<ContactLog>();
    test::fixed_steps(world, 2);
    // One enter, from the car. The coin also lies inside the zone, but two static triggers do not
    // report each other.
    ASSERT_EQ(coin_log.trigger_enters, 1);
    // Both changes fall before the same step, so the end of the coin's pair and the stay that
    // switches the car off are handled in one delivery. When the exit comes up the car is already
    // inactive.
    coin.transform().set_position({0, 0, 30});
    killer.armed = true;
    test::fixed_steps(world, 1);
    EXPECT_FALSE(car.active_self());
    EXPECT_EQ(coin_log.trigger_exits, 1);
    EXPECT_EQ(car_log.trigger_exits, 0);
}

TEST(TriggerDelivery, StaysFollowListenersAddedAndRemovedAfterTheEnter) {
    World world;
    GameObject& zone = test::trigger_box(world, "zone", {0, 0, 0}, {4, 4, 4});
    GameObject& ball = test::box(world, "ball", {0, 0, 0}, {1, 1, 1});
    test::body(ball, 1, false);
    test::fixed_steps(world, 2);  // entered; nobody on the zone hears stays yet
    // Joins after the pair began, so it gets no enter after the fact, but it does get one stay for
    // each of the three steps. The set of listeners can therefore not be fixed when the pair is
    // made.
    auto& late = zone.add_component<test::ContactLog>();
    test::fixed_steps(world, 3);
    EXPECT_EQ(late.trigger_enters, 0);
    EXPECT_EQ(late.trigger_stays, 3);
    struct Counter : Component {
        int* stays = nullptr;
        void on_trigger_stay(Collider&) override { ++*stays; }
    };
    int counted = 0;
    zone.add_component<Counter>().stays = &counted;
    // Removes one listener while the other stays. Stays must go on for the zone as long as any
    // component on it still wants them.
    world.destroy(late);
    test::fixed_steps(world, 2);
    EXPECT_EQ(counted, 2) << "the other listener still hears them";
}

// Shapes decide, not bounding boxes: a ball grazing the corner region of a round trigger's
// box never enters it.
TEST(TriggerShape, OverlapIsExactNotBoundingBoxes) {
    struct Case {
        // The ball touches the sphere when its path passes within 1 + 0.1 = 1.1 of the centre. The
        // offset (0.9, 0.9) is 1.27 away and misses, although the bounding boxes overlap because
        // 0.9 - 0.1 < 1. The offset (0.5, 0.5) is 0.71 away and hits.
        Vec3 offset;
        int enters;
    } cases[] = {{{0.9f, 0.9f, 0}, 0}, {{0.5f, 0.5f, 0}, 1}, {{0, 0, 0}, 1}};
    for (const Case& c : cases) {
        World world;
        GameObject& zone = world.create_object("zone");
        auto& sphere = zone.add_component<SphereCollider>();
        sphere.set_radius(1);
        sphere.set_trigger(true);
        auto& log = zone.add_component<ContactLog>();
        GameObject& ball = world.create_object("ball");
        ball.transform().set_position(c.offset + Vec3{0, 0, -3});
        ball.add_component<SphereCollider>().set_radius(0.1f);
        test::body(ball, 1, false).set_velocity({0, 0, 4});
        // 80 steps at 4 m/s are 6.4 m, from z = -3 to 3.4, so the ball passes the whole zone. It
        // moves 0.08 m per step, too little to skip the overlap.
        test::fixed_steps(world, 80);
        EXPECT_EQ(log.trigger_enters, c.enters) << "offset " << c.offset;
    }
}

TEST(TriggerRules, StaticTriggersIgnoreStaticCollidersAndKinematicBodiesCount) {
    World world;
    test::ground(world);
    GameObject& zone = test::trigger_box(world, "zone", {0, 0, 0}, {4, 4, 4});
    auto& log = zone.add_component<ContactLog>();
    // The zone reaches from y = -2 to 2 and so cuts into the ground all this time. With no body on
    // either side, the pair must not be reported.
    test::fixed_steps(world, 5);
    EXPECT_EQ(log.trigger_enters, 0) << "the static ground is not in a static trigger";

    GameObject& crate = test::box(world, "crate", {10, 1, 0}, {1, 1, 1});
    // A kinematic body is enough to make the pair count, even though it is placed by code and no
    // force ever moves it.
    test::body(crate).set_kinematic(true);
    test::fixed_steps(world, 2);
    crate.transform().set_position({0, 1, 0});  // moved by code, like a respawn
    test::fixed_steps(world, 2);
    EXPECT_EQ(log.trigger_enters, 1);
    EXPECT_EQ(crate.transform().position(), (Vec3{0, 1, 0}))
        << "kinematic: it stays where it was put";
}

TEST(TriggerRules, ATriggerMovedByCodeFindsASleepingBody) {
    World world;
    test::ground(world);
    GameObject& crate = test::box(world, "crate", {0, 0.5f, 0}, {1, 1, 1});
    auto& rb = test::body(crate);
    GameObject& gate = test::trigger_box(world, "gate", {0, 1, 10}, {2, 2, 2});
    auto& log = gate.add_component<ContactLog>();
    test::fixed_steps(world, 200);
    ASSERT_TRUE(rb.is_sleeping());
    // Only the gate moves, and it has no body. The sleeping crate does nothing to announce itself,
    // so the search has to start from the moved trigger and find it in a single step.
    gate.transform().set_position({0, 1, 0});
    test::fixed_steps(world, 1);
    EXPECT_EQ(log.trigger_enters, 1);
    test::fixed_steps(world, 5);
    // One stay in each of the five steps for a crate that just lies there. Solid contacts behave
    // differently, as they fall silent once both sides are at rest.
    EXPECT_EQ(log.trigger_stays, 5);
    gate.transform().set_position({0, 1, -10});
    test::fixed_steps(world, 1);
    EXPECT_EQ(log.trigger_exits, 1);
}

TEST(TriggerRules, ChildColliderOfABodyReportsToTheBodyObjectToo) {
    std::vector<std::string> lines;  // outlives the world, which still reports exits as it goes
    World world;
    GameObject& zone = test::trigger_box(world, "zone", {0, 0, 0}, {2, 2, 2});
    zone.add_component<ContactLog>().lines = &lines;
    GameObject& car = world.create_object("car");
    car.transform().set_position({0, 0, 0});
    test::body(car, 1, false);
    car.add_component<ContactLog>().lines = &lines;
    // The collider sits on the child and the body on the parent. An event for this collider goes
    // to the child and also to the object with the body, once each.
    GameObject& shell = test::box(world, "shell", {0, 0, 0}, {1, 1, 1}, &car.transform());
    shell.add_component<ContactLog>().lines = &lines;
    test::fixed_steps(world, 1);
    EXPECT_EQ(count(lines, "shell trigger_enter zone"), 1);
    EXPECT_EQ(count(lines, "car trigger_enter zone"), 1);
    EXPECT_EQ(count(lines, "zone trigger_enter shell"), 1)
        << "the trigger sees the collider itself";
}

TEST(TriggerRules, TriggerCarriedByABodyFollowsItAndIgnoresItsOwnBody) {
    World world;
    GameObject& car = test::box(world, "car", {0, 0, -5}, {1, 1, 1});
    auto& rb = test::body(car, 1, false);
    GameObject& sensor = test::trigger_box(world, "sensor", {0, 0, -5}, {3, 3, 3});
    // The sensor was placed at the car's world position before it was attached, and the distances
    // below need it to stay centred on the car, so the attachment must keep the world pose.
    sensor.transform().set_parent(&car.transform());
    auto& sensor_log = sensor.add_component<ContactLog>();
    GameObject& post = test::box(world, "post", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto& post_log = post.add_component<ContactLog>();
    rb.set_velocity({0, 0, 2});
    // The car's box lies inside the sensor from the start, so a missing check for the same body
    // would show up at once.
    test::fixed_steps(world, 5);
    EXPECT_EQ(sensor_log.trigger_enters, 0) << "the body's own collider is not news";
    // 90 steps at 0.04 m take the car from -5 to -1.4. The sensor reaches 1.5 m ahead, to 0.1,
    // past the post's near face at -0.25. The car's own front is at -0.9, so the post's single
    // enter can only come from the sensor.
    test::fixed_steps(world, 85);  // the car at z = -1.4: its sensor on the post, its box not yet
    EXPECT_EQ(sensor_log.trigger_enters, 1);
    EXPECT_EQ(post_log.trigger_enters, 1);
}

TEST(TriggerDelivery, EveryComponentHearsItEnabledOrNotAndAFaultStopsNoOne) {
    struct Faulty : Component {
        // Added before the log, so its exception comes up on the way to the next listener. It has
        // to be caught for each call and written to the log as an error, or the component after it
        // would miss the enter.
        void on_trigger_enter(Collider&) override { throw ContentFault("broken pick-up"); }
    };
    test::LogCapture logs;
    World world;
    GameObject& zone = test::trigger_box(world, "zone", {0, 0, 0}, {2, 2, 2});
    zone.add_component<Faulty>();
    auto& off = zone.add_component<ContactLog>();
    // Disabling a component does not shut out trigger callbacks, so this log still expects its
    // enter.
    off.set_enabled(false);
    GameObject& ball = test::box(world, "ball", {0, 0, 0}, {1, 1, 1});
    test::body(ball, 1, false);
    test::fixed_steps(world, 1);
    EXPECT_EQ(off.trigger_enters, 1);
    EXPECT_TRUE(logs.contains(LogLevel::Error, "broken pick-up"));
}

TEST(TriggerDelivery, PairsAreReportedInTheOrderTheyFirstMet) {
    std::vector<std::string> lines;
    World world;
    GameObject& a = test::trigger_box(world, "a", {0, 0, 0}, {1, 1, 1});
    GameObject& b = test::trigger_box(world, "b", {0, 0, 3}, {1, 1, 1});
    a.add_component<ContactLog>().lines = &lines;
    b.add_component<ContactLog>().lines = &lines;
    // The rod is 5 long and centred at 1.5, so it spans z from -1 to 4 and meets both triggers in
    // the very same step. It has no log, which leaves two lines per step: two enters, then two
    // stays.
    GameObject& rod = test::box(world, "rod", {0, 0, 1.5f}, {0.5f, 0.5f, 5});
    test::body(rod, 1, false);
    test::fixed_steps(world, 1);
    test::fixed_steps(world, 1);
    ASSERT_EQ(lines.size(), 4u);
    // The first two characters of a line are the name of the trigger that heard the event and a
    // space. Which one comes first is left open; the order only has to be the same in both steps.
    EXPECT_EQ(lines[0].substr(0, 2), lines[2].substr(0, 2)) << "the same pair first in each step";
    EXPECT_EQ(lines[1].substr(0, 2), lines[3].substr(0, 2));
}

}  // namespace
}  // namespace sr
