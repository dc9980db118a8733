/*
 * Checks what colliding bodies report and where they come to rest. A test builds a small world,
 * runs a set number of fixed steps of 0.02 s, then reads the counts and Collision records kept by
 * ContactLog, or the final heights. The y axis points up and the ground's surface lies at 0, so a
 * 1 m crate at rest has its centre at 0.5. Contacts are reported during steps, so a change made by
 * code shows only after another step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsTestKit.h"

namespace sr {
namespace {

using test::ContactLog;

TEST(Collision, DroppedBoxMeetsTheGroundAtItsFallSpeedWithContactsFacingEachSide) {
    World world;
    GameObject& ground = test::ground(world);
    auto& ground_log = ground.add_component<ContactLog>();
    GameObject& crate = test::box(world, "crate", {0, 5.5f, 0}, {1, 1, 1});  // bottom 5 m up
    auto& rb = test::body(crate, 3);
    auto& log = crate.add_component<ContactLog>();

    // The 5 m fall takes about 1 s, or 50 steps. That leaves some 100 steps of resting contact,
    // well over the 50 stays asked for below.
    test::fixed_steps(world, 150);
    ASSERT_EQ(log.collision_enters, 1);
    const Collision& hit = log.entered[0];
    // sqrt(2 g h) for 5 m is 9.90 m/s.
    EXPECT_NEAR(hit.relative_velocity.length(), 9.9f, 0.25f);
    // Relative velocity is the other side's minus the receiver's own: 0 minus -9.9 gives about
    // +9.9 for the crate, and the ground sees the same value negated.
    EXPECT_GT(hit.relative_velocity.y, 0) << "the ground comes up at the falling box";
    ASSERT_GT(hit.contact_count(), 0);
    for (const ContactPoint& c : hit.contacts) {
        EXPECT_NEAR(c.normal.y, 1, 1e-3f) << "normals point at the receiver";
        EXPECT_NEAR(c.point.y, 0, 0.05f);
        EXPECT_EQ(c.this_collider.get(), crate.get_component<BoxCollider>());
    }
    EXPECT_EQ(hit.collider.get(), ground.get_component<BoxCollider>());
    EXPECT_EQ(hit.game_object.get(), &ground);
    // The ground has no Rigidbody, so this side gets null, while the ground's record names the
    // crate's body.
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    EXPECT_GT(hit.impulse.y, 0);

    ASSERT_EQ(ground_log.collision_enters, 1);
    const Collision& seen = ground_log.entered[0];
    EXPECT_EQ(seen.game_object.get(), &crate);
    EXPECT_EQ(seen.rigidbody.get(), &rb);
    EXPECT_NEAR(seen.relative_velocity.y, -hit.relative_velocity.y, 1e-5f);
    EXPECT_NEAR(seen.contacts[0].normal.y, -1, 1e-3f);

    EXPECT_GT(log.collision_stays, 50) << "resting on the ground, every step";
    EXPECT_EQ(log.collision_exits, 0);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);

    crate.transform().set_position({0, 3, 0});  // lifted by code
    // Moving the transform reports nothing by itself; the next step finds the pair apart and tells
    // both sides once.
    test::fixed_steps(world, 1);
    EXPECT_EQ(log.collision_exits, 1);
    EXPECT_EQ(ground_log.collision_exits, 1);
}

TEST(Collision, ChildCollidersFormOneBodyAndReportWhichPartTouched) {
    World world;
    GameObject& ground = test::ground(world);
    auto& ground_log = ground.add_component<ContactLog>();
    GameObject& cart = world.create_object("cart");
    // The part positions below are in world space. The foot's underside is at 1.35 m and the
    // beam's at 1.9 m, so the foot lands first, after about 26 of the 40 steps.
    cart.transform().set_position({0, 2, 0});
    auto& rb = test::body(cart, 2);
    auto& cart_log = cart.add_component<ContactLog>();
    // A long beam with a wheel hanging below its left end: only the wheel reaches the ground
    // first.
    GameObject& beam = test::box(world, "beam", {0, 2, 0}, {4, 0.2f, 0.2f}, &cart.transform());
    GameObject& foot =
        test::box(world, "foot", {-2, 1.5f, 0}, {0.3f, 0.3f, 0.3f}, &cart.transform());
    test::fixed_steps(world, 40);

    ASSERT_GE(ground_log.collision_enters, 1);
    const Collision& first = ground_log.entered[0];
    EXPECT_EQ(first.collider.get(), foot.get_component<BoxCollider>());
    EXPECT_EQ(first.game_object.get(), &cart) << "the other side is the body's object";
    EXPECT_EQ(first.rigidbody.get(), &rb);
    // The cart has no collider of its own. Its log still receives the contact, and this_collider
    // tells which child was touched.
    ASSERT_GE(cart_log.collision_enters, 1) << "the body object hears its parts' contacts";
    EXPECT_EQ(cart_log.entered[0].contacts[0].this_collider.get(),
              foot.get_component<BoxCollider>());
    EXPECT_EQ(beam.get_component<BoxCollider>()->attached_rigidbody(), &rb);
    EXPECT_EQ(ground.get_component<BoxCollider>()->attached_rigidbody(), nullptr);
}

TEST(Collision, KinematicBodiesPushButAreNotPushedAndDoNotTouchStatics) {
    World world;
    GameObject& ground = test::ground(world);
    auto& ground_log = ground.add_component<ContactLog>();
    GameObject& lift = test::box(world, "lift", {0, 0.25f, 0}, {4, 0.5f, 4});  // sunk in the ground
    test::body(lift, 50).set_kinematic(true);
    GameObject& crate = test::box(world, "crate", {0, 2, 0}, {1, 1, 1});
    test::body(crate, 1);
    auto& crate_log = crate.add_component<ContactLog>();
    test::fixed_steps(world, 100);
    EXPECT_EQ(ground_log.collision_enters, 0) << "kinematic and static never meet";
    // The lift's top is at 0.5 m, so the crate's centre settles at 0.5 + 0.5 = 1.0. The lift's
    // position is compared exactly, since a kinematic body must not give way at all.
    EXPECT_EQ(crate_log.collision_enters, 1);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.02f) << "standing on the lift";
    EXPECT_EQ(lift.transform().position(), (Vec3{0, 0.25f, 0}));
}

TEST(Collision, CollidersAddedOrRemovedAtRunTimeChangeTheBody) {
    World world;
    test::ground(world);
    GameObject& crate = test::box(world, "crate", {0, 0.5f, 0}, {1, 1, 1});
    test::body(crate, 1);
    test::fixed_steps(world, 30);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);

    // A leg grown under it (while it is lifted) makes it stand a leg higher.
    crate.transform().set_position({0, 3, 0});
    GameObject& leg = test::box(world, "leg", {0, 0, 0}, {0.5f, 1, 0.5f}, &crate.transform());
    // The leg is 1 m tall with its centre 1 m below the crate's, so it ends 1.5 m down and the
    // crate stands at 1.5. At -0.75 it ends 1.25 m down.
    leg.transform().set_local_position({0, -1.0f, 0});
    test::fixed_steps(world, 100);
    EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.05f);

    leg.transform().set_local_position({0, -0.75f, 0});  // a child moved by code: the part follows
    test::fixed_steps(world, 60);
    EXPECT_NEAR(crate.transform().position().y, 1.25f, 0.05f);

    leg.get_component<BoxCollider>()->set_enabled(false);
    test::fixed_steps(world, 60);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "without the leg it falls back";
}

TEST(Collision, RemovingABodyLeavesItsCollidersStatic) {
    World world;
    GameObject& crate = test::box(world, "crate", {0, 5, 0}, {1, 1, 1});
    auto& rb = test::body(crate, 1);
    test::fixed_steps(world, 10);
    // The reference rb must not be used after the next step, when the body is gone.
    world.destroy(rb);  // at the end of the next frame
    test::fixed_steps(world, 1);
    float y = crate.transform().position().y;
    EXPECT_LT(y, 5.0f);
    test::fixed_steps(world, 20);
    // An exact comparison: even a slight drift over the 20 steps would mean the crate is still
    // simulated.
    EXPECT_EQ(crate.transform().position().y, y);
    GameObject& ball = world.create_object("ball");
    ball.transform().set_position({0, y + 3, 0});
    ball.add_component<SphereCollider>().set_radius(0.25f);
    test::body(ball, 1);
    test::fixed_steps(world, 100);
    // Half the crate (0.5) plus the ball's radius (0.25) puts the ball's centre 0.75 above the
    // crate's.
    EXPECT_NEAR(ball.transform().position().y, y + 0.75f, 0.05f)
        << "the crate still holds things up";

    test::body(crate, 1);  // a body again: it drops away under the ball
    // Thirty steps are 0.6 s, a free fall of about 1.8 m, and this world has no ground to stop it
    // earlier than the 1 m required.
    test::fixed_steps(world, 30);
    EXPECT_LT(crate.transform().position().y, y - 1);
}

}  // namespace
}  // namespace sr
