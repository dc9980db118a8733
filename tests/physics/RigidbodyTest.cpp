/*
 * Drives rigid bodies through small worlds and checks what fixed steps do to them, from kinematic
 * holding, drag and force modes to sleep, compound shapes and copies. Each case builds a fresh
 * World, adds boxes and bodies through the test kit, sets state on the Rigidbody, advances with
 * test::fixed_steps and reads the Transform and the body back. A step is 0.02 s, so expected
 * numbers follow from the step count. A value read before a step shows what a setter does at once;
 * one read after it shows what the simulation made of it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsTestKit.h"

namespace sr {
namespace {

TEST(Kinematic, HoldsStillAndKeepsThePoseTheGameSets) {
    World world;
    GameObject& crate = test::box(world, "crate", {0, 5, 0}, {1, 1, 1});
    auto& rb = test::body(crate, 2);
    // Set before the velocity and the impulse, so both reach a body that is already kinematic and
    // must leave nothing behind. On a free 2 kg body that impulse would mean 500 m/s upwards.
    rb.set_kinematic(true);
    rb.set_velocity({3, 0, 0});
    rb.add_force({0, 1000, 0}, ForceMode::Impulse);
    test::fixed_steps(world, 50);
    EXPECT_EQ(crate.transform().position(), (Vec3{0, 5, 0}));
    EXPECT_EQ(rb.velocity(), Vec3{}) << "a kinematic body has no velocity of its own";

    Quat turned = Quat::euler(0, 90, 0);
    // While the body is kinematic the transform is the source of the pose: the steps have to take
    // over what is written here and not put the old pose back.
    crate.transform().set_position_and_rotation({4, 12, -2.5f}, turned);
    test::fixed_steps(world, 20);
    EXPECT_EQ(crate.transform().position(), (Vec3{4, 12, -2.5f}));
    EXPECT_EQ(crate.transform().rotation(), turned.normalized());

    rb.set_kinematic(false);
    // 25 steps are 0.5 s, in which free fall covers about 1.2 m, so the crate ends near 10.8. The
    // x check shows that neither the earlier velocity of 3 nor the jump to x = 4 turned into
    // motion on release.
    test::fixed_steps(world, 25);
    EXPECT_LT(crate.transform().position().y, 11) << "released, it falls from rest";
    EXPECT_NEAR(crate.transform().position().x, 4, 1e-4f);
}

TEST(Kinematic, SwitchingItOnStopsAMovingBody) {
    World world;
    GameObject& crate = test::box(world, "crate", {0, 20, 0}, {1, 1, 1});
    auto& rb = test::body(crate, 1);
    // 30 steps of free fall give about 0.6 * 9.81 = 5.9 m/s. The assertion after it makes sure
    // there is real motion to stop, otherwise the rest of the test would prove nothing.
    test::fixed_steps(world, 30);
    ASSERT_LT(rb.velocity().y, -5);
    rb.set_kinematic(true);
    Vec3 held = crate.transform().position();
    test::fixed_steps(world, 10);
    EXPECT_EQ(crate.transform().position(), held);
    rb.set_kinematic(false);
    test::fixed_steps(world, 1);
    // One step from rest gives -0.1962 m/s. Had the speed from before the switch been kept and
    // restored, this would read about -6.
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f, 1e-4f) << "it starts falling again from rest";
}

// The factor per step is 1 - drag * 0.02, held at zero from below. Drag 10 gives 0.8, so 10 m/s
// becomes 8 after one step and 10 * 0.8^5 = 3.28 after five. Drag 60 would give -0.2 and throw the
// body backwards, hence the expected 0.
TEST(Drag, VelocityShrinksEachStepByOneMinusDragTimesStep) {
    struct Case {
        float drag;
        float factor;  // per 0.02 s step
    } cases[] = {{0, 1}, {1, 0.98f}, {10, 0.8f}, {49, 0.02f}, {60, 0}};
    for (const Case& c : cases) {
        World world;
        GameObject& puck = test::box(world, "puck", {0, 0, 0}, {1, 1, 1});
        // Gravity is off so that drag is the one thing that can change the velocity.
        auto& rb = test::body(puck, 5, false);
        rb.set_drag(c.drag);
        rb.set_velocity({10, 0, 0});
        test::fixed_steps(world, 1);
        EXPECT_NEAR(rb.velocity().x, 10 * c.factor, 1e-4f) << "drag " << c.drag;
        test::fixed_steps(world, 4);
        // Five steps in all, counting the one above. The tolerance is ten times wider because
        // rounding adds up over the repeated multiplication.
        EXPECT_NEAR(rb.velocity().x, 10 * std::pow(c.factor, 5.0f), 1e-3f) << "drag " << c.drag;
    }
}

TEST(Drag, AngularDragSlowsSpin) {
    World world;
    GameObject& top = test::box(world, "top", {0, 0, 0}, {1, 1, 1});
    auto& rb = test::body(top, 1, false);
    rb.set_angular_drag(5);
    rb.set_angular_velocity({0, 4, 0});
    test::fixed_steps(world, 1);
    // The same rule as for linear drag: 1 - 5 * 0.02 = 0.9, so 4 rad/s drops to 3.6.
    EXPECT_NEAR(rb.angular_velocity().y, 4 * 0.9f, 1e-3f);
}

// One push of 10 in each mode on a 2 kg body without gravity, then one step.
TEST(Forces, EachModeChangesVelocityAsDocumented) {
    // Force and Acceleration wait for the step and are scaled by its length; Impulse and
    // VelocityChange act at once and ignore it. Force and Impulse are divided by the mass. For the
    // push of 10 on 2 kg that makes 0.1, 0.2, 5 and 10 m/s. No drag is set here, so the numbers
    // also need the default linear drag to be zero.
    struct Case {
        ForceMode mode;
        float before_step;  // velocity change right away
        float after_step;   // after the step
    } cases[] = {
        {ForceMode::Force, 0, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 0, 10 * 0.02f},
        {ForceMode::Impulse, 5, 5},
        {ForceMode::VelocityChange, 10, 10},
    };
    for (const Case& c : cases) {
        World world;
        GameObject& puck = test::box(world, "puck", {0, 0, 0}, {1, 1, 1});
        auto& rb = test::body(puck, 2, false);
        test::fixed_steps(world, 1);
        rb.add_force({0, 0, 10}, c.mode);
        // Read between the push and the step, which is what separates the immediate modes from the
        // ones that are held until the step.
        EXPECT_NEAR(rb.velocity().z, c.before_step, 1e-5f) << static_cast<int>(c.mode);
        test::fixed_steps(world, 1);
        EXPECT_NEAR(rb.velocity().z, c.after_step, 1e-5f) << static_cast<int>(c.mode);
        // A second step without a new push: if the held force were not cleared after use, Force
        // would go on to 0.2 and Acceleration to 0.4.
        test::fixed_steps(world, 1);
        EXPECT_NEAR(rb.velocity().z, c.after_step, 1e-5f) << "forces last one step only";
    }
}

TEST(Forces, VelocityChangeTorqueIgnoresMassImpulseTorqueDoesNot) {
    // Runs a fresh world per call and returns the spin about z after one step, so that two calls
    // differ in nothing but mass and mode.
    auto spin = [](float mass, ForceMode mode) {
        World world;
        GameObject& top = test::box(world, "top", {0, 0, 0}, {1, 1, 1});
        auto& rb = test::body(top, mass, false);
        // Angular drag would shrink the result within the same step, and the tight tolerances
        // below leave no room for that.
        rb.set_angular_drag(0);
        test::fixed_steps(world, 1);
        rb.add_torque({0, 0, 2}, mode);
        test::fixed_steps(world, 1);
        return rb.angular_velocity().z;
    };
    EXPECT_NEAR(spin(1, ForceMode::VelocityChange), 2, 1e-5f);
    EXPECT_NEAR(spin(80, ForceMode::VelocityChange), 2, 1e-5f);
    EXPECT_NEAR(spin(1, ForceMode::Acceleration), 2 * 0.02f, 1e-5f);
    EXPECT_NEAR(spin(80, ForceMode::Acceleration), 2 * 0.02f, 1e-5f);
    // A unit cube of mass m has inertia m/6 about each axis.
    EXPECT_NEAR(spin(1, ForceMode::Impulse), 2 / (1.0f / 6), 1e-3f);
    // The heavy cube has inertia 80 / 6 = 13.3, so the impulse of 2 gives 0.15 rad/s, against 12
    // rad/s for the 1 kg cube.
    EXPECT_NEAR(spin(80, ForceMode::Impulse), 2 / (80.0f / 6), 1e-4f);
}

TEST(Forces, ForceAtAPointOffTheCentreAlsoTurnsTheBody) {
    World world;
    GameObject& plank = test::box(world, "plank", {0, 0, 0}, {4, 0.2f, 1});
    auto& rb = test::body(plank, 1, false);
    test::fixed_steps(world, 1);
    // The lever arm is (2, 0, 0) and the push (0, 1, 0), so their cross product is a turning
    // impulse of 2 about +z. An impulse acts at once, which is why the checks need no step after
    // it.
    rb.add_force_at_position({0, 1, 0}, {2, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().y, 1, 1e-5f);
    EXPECT_GT(rb.angular_velocity().z, 0.1f) << "pushed up at its right end, it turns about +z";
    // The speed of a point is the linear velocity plus the spin crossed with its offset from the
    // centre of mass. At x = -2 the spin takes away twice its z value, so the left end moves down
    // while the centre goes up at 1 m/s.
    EXPECT_NEAR(rb.get_point_velocity({-2, 0, 0}).y, 1 - rb.angular_velocity().z * 2, 1e-4f);
}

TEST(Constraints, FreezeAllHoldsAgainstGravityAndPushes) {
    World world;
    GameObject& anchor = test::box(world, "anchor", {0, 3, 0}, {1, 1, 1});
    auto& rb = test::body(anchor, 1);
    rb.set_constraints(RigidbodyConstraints::FreezeAll);
    // An impulse changes velocity at once on a free body, so the frozen one has to drop it or
    // cancel it. Gravity pulls as well during the 50 steps, and the position must still match
    // exactly.
    rb.add_force({5, 0, 0}, ForceMode::Impulse);
    rb.add_torque({0, 5, 0}, ForceMode::Impulse);
    test::fixed_steps(world, 50);
    EXPECT_EQ(anchor.transform().position(), (Vec3{0, 3, 0}));
    EXPECT_EQ(rb.velocity(), Vec3{});

    // The new set replaces the old one instead of adding to it: y and z become free, x and the
    // rotation stay locked. The velocity along x set next must therefore move nothing, while 0.2 s
    // of gravity lowers y by about 0.2 m.
    rb.set_constraints(RigidbodyConstraints::FreezePositionX |
                       RigidbodyConstraints::FreezeRotation);
    rb.set_velocity({3, 0, 0});
    test::fixed_steps(world, 10);
    EXPECT_EQ(anchor.transform().position().x, 0);
    EXPECT_LT(anchor.transform().position().y, 3) << "y is free again";
}

TEST(Gravity, OffMeansFloating) {
    World world;
    GameObject& balloon = test::box(world, "balloon", {0, 3, 0}, {1, 1, 1});
    auto& rb = test::body(balloon, 1, false);
    test::fixed_steps(world, 30);
    EXPECT_EQ(balloon.transform().position().y, 3);
    // Switched on for a body that has been standing still for 30 steps. No wake call follows, so
    // the setter alone has to be enough to start the fall.
    rb.set_use_gravity(true);
    test::fixed_steps(world, 30);
    EXPECT_LT(balloon.transform().position().y, 3);
}

TEST(Sleep, ARestingBodySleepsAndWakesForAnythingTheGameDoes) {
    World world;
    GameObject& floor = test::ground(world);
    GameObject& crate = test::box(world, "crate", {0, 0.5f, 0}, {1, 1, 1});
    auto& rb = test::body(crate, 1);
    // Four seconds of rest are enough to fall asleep. Each block below begins by letting the crate
    // settle again and asserting sleep, so that it really tests waking.
    test::fixed_steps(world, 200);
    ASSERT_TRUE(rb.is_sleeping());

    rb.set_velocity({2, 0, 0});
    // Checked without a step: setting a velocity wakes the body straight away. The distance asked
    // for afterwards is well under the 0.2 m that 2 m/s covers in five steps, which leaves room
    // for friction.
    EXPECT_FALSE(rb.is_sleeping());
    test::fixed_steps(world, 5);
    EXPECT_GT(crate.transform().position().x, 0.05f);

    test::fixed_steps(world, 300);
    ASSERT_TRUE(rb.is_sleeping());
    crate.transform().set_position({0, 4, 0});  // moved by the game while asleep
    test::fixed_steps(world, 10);
    EXPECT_LT(crate.transform().position().y, 3.9f) << "it falls from where it was put";

    test::fixed_steps(world, 300);
    ASSERT_TRUE(rb.is_sleeping());
    // The force is added while the body sleeps. If forces held for sleepers were dropped, or the
    // body stayed asleep through the step, z would remain zero.
    rb.add_force({0, 0, 50});
    test::fixed_steps(world, 2);
    EXPECT_GT(rb.velocity().z, 0.1f) << "a force wakes it";

    test::fixed_steps(world, 300);
    ASSERT_TRUE(rb.is_sleeping());
    // Nothing touches the crate itself here; losing its support has to wake it. Falling from the
    // first of the ten steps takes it about 0.22 m down, to 0.28. A wake one step late would leave
    // it near 0.32 and miss the limit.
    floor.set_active(false);
    test::fixed_steps(world, 10);
    EXPECT_LT(crate.transform().position().y, 0.3f) << "its support gone, it wakes and falls";
}

// A sleeping body is left alone by the step, but whatever the game moves that carries it or
// that it carries must reach Bullet: its holder, one of its parts, or a frame in between.
TEST(Sleep, ASleepingBodyFollowsWhatTheGameMovesAboveAndWithinIt) {
    // The chain is holder, crate with the body, frame, lid. The frame has neither collider nor
    // body, so a change to it reaches physics only if the lid's pose is worked out through its
    // parents.
    struct Case {
        const char* what;
        void (*move)(GameObject& holder, GameObject& frame, GameObject& lid);
        float lid_x;  // where the lid should be found afterwards
    };
    const Case cases[] = {
        {"the holder",
         [](GameObject& h, GameObject&, GameObject&) {
             h.transform().set_position({5, 0, 0});
         },
         5},
        {"the part",
         [](GameObject&, GameObject&, GameObject& lid) {
             lid.transform().set_local_position({-3, 0, 0});
         },
         -3},
        {"a frame between",
         [](GameObject&, GameObject& f, GameObject&) {
             f.transform().set_local_position({2, 0.6f, 0});
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        test::ground(world);
        GameObject& holder = world.create_object("holder");
        GameObject& crate = test::box(world, "crate", {0, 0.5f, 0}, {1, 1, 1}, &holder.transform());
        auto& rb = test::body(crate, 1);
        GameObject& frame = world.create_object("frame", &crate.transform());
        frame.transform().set_local_position({0, 0.6f, 0});
        GameObject& lid = test::box(world, "lid", {}, {0.8f, 0.2f, 0.8f}, &frame.transform());
        // Puts the lid's centre at 0.5 + 0.6 = 1.1 and its top at 1.2, the height the ray is
        // expected to hit.
        lid.transform().set_local_position({0, 0, 0});
        test::fixed_steps(world, 300);
        ASSERT_TRUE(rb.is_sleeping());

        c.move(holder, frame, lid);
        // One step is all the change gets, so it has to be picked up at the start of the next step
        // although the body is asleep.
        test::fixed_steps(world, 1);
        RaycastHit hit;
        ASSERT_TRUE(test::physics(world).raycast(
            {.origin = {c.lid_x, 10, 0}, .direction = {0, -1, 0}}, hit));
        EXPECT_EQ(hit.collider->name(), "lid");
        EXPECT_NEAR(hit.point.y, 1.2f, 0.05f);
        // A second ray down the old column must hit the crate or the ground. Finding the lid there
        // would mean that its shape was left behind or added twice.
        ASSERT_TRUE(
            test::physics(world).raycast({.origin = {0, 10, 0}, .direction = {0, -1, 0}}, hit));
        EXPECT_NE(hit.collider->name(), "lid") << "nothing is left where it was";
    }
}

TEST(Compound, CentreOfMassFollowsTheCollidersAndCanBeSet) {
    World world;
    GameObject& dumbbell = world.create_object("dumbbell");
    auto& rb = test::body(dumbbell, 2, false);
    rb.set_angular_drag(0);
    test::box(world, "left", {-1, 0, 0}, {1, 1, 1}, &dumbbell.transform());
    test::box(world, "right", {3, 0, 0}, {1, 1, 1}, &dumbbell.transform());
    // Two equal boxes at -1 and 3 balance at x = 1. They are added after the body, and the value
    // is read before any step, so it may not depend on one having run.
    EXPECT_NEAR(rb.center_of_mass().x, 1, 1e-5f);
    EXPECT_NEAR(rb.world_center_of_mass().x, 1, 1e-5f);
    rb.add_torque({0, 1, 0}, ForceMode::VelocityChange);
    test::fixed_steps(world, 50);  // one radian about the centre of mass
    EXPECT_NEAR(rb.world_center_of_mass().x, 1, 1e-4f) << "it spins about its centre of mass";
    // 1 rad/s for 50 * 0.02 s is one radian, about 57.3 degrees. The object's own origin circles
    // the point x = 1 meanwhile.
    EXPECT_NEAR(dumbbell.transform().euler_angles().y, 1 * kRad2Deg, 0.5f);

    rb.set_center_of_mass({-1, 0, 0});
    EXPECT_NEAR(rb.center_of_mass().x, -1, 1e-5f);
    // The new centre is given in local space and the dumbbell is already turned, so its world
    // position comes from the transform and is no longer simply x = -1.
    Vec3 left = dumbbell.transform().transform_point({-1, 0, 0});
    EXPECT_NEAR(rb.world_center_of_mass().x, left.x, 1e-4f);
    EXPECT_NEAR(rb.world_center_of_mass().z, left.z, 1e-4f);
}

TEST(Cloning, ACopyOfAMovingBodyTakesItsSettingsButNotItsMotionOrItsPlaceInTheWorld) {
    World world;
    GameObject& crate = test::box(world, "crate", {0, 50, 0}, {1, 1, 1});
    auto& rb = test::body(crate, 3);
    rb.set_drag(0.5f);
    rb.set_constraints(RigidbodyConstraints::FreezeRotation);
    auto& col = *crate.get_component<BoxCollider>();
    col.set_friction(0.2f);
    col.set_material("ice");
    test::fixed_steps(world, 20);
    // Makes sure the original is really moving when it is copied, otherwise the zero velocity of
    // the copy would prove nothing.
    ASSERT_LT(rb.velocity().y, -1);

    GameObject& copy = world.instantiate(crate, Vec3{10, 50, 0}, Quat::identity());
    auto* crb = copy.get_component<Rigidbody>();
    auto* ccol = copy.get_component<BoxCollider>();
    ASSERT_NE(crb, nullptr);
    ASSERT_NE(ccol, nullptr);
    EXPECT_EQ(crb->mass(), 3);
    EXPECT_EQ(crb->drag(), 0.5f);
    EXPECT_EQ(crb->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(ccol->friction(), 0.2f);
    EXPECT_EQ(ccol->material(), "ice");
    EXPECT_EQ(crb->velocity(), Vec3{}) << "a copy starts at rest";
    // The copy must have its own physics objects as soon as instantiate returns. Shared ones would
    // tie it to the original, which is destroyed further down.
    ASSERT_NE(crb->proxy(), nullptr);
    EXPECT_NE(crb->proxy(), rb.proxy()) << "a body of its own";
    ASSERT_NE(ccol->proxy(), nullptr);
    EXPECT_NE(ccol->proxy(), col.proxy());

    world.destroy(crate);
    test::fixed_steps(world, 10);
    EXPECT_LT(copy.transform().position().y, 50) << "the copy lives on without the original";
    EXPECT_NEAR(copy.transform().position().x, 10, 1e-4f);
}

TEST(Cloning, AVelocityHeldByATemplateOutsideTheWorldIsNotCopied) {
    World world;
    GameObject& holder = world.create_object("Templates");
    // The inactive holder keeps the template out of the simulation, so the velocity set below has
    // to be remembered without a step ever running on it.
    holder.set_active(false);
    GameObject& tmpl = test::box(world, "puck", {0, 0, 0}, {1, 1, 1}, &holder.transform());
    auto& rb = test::body(tmpl, 1, false);
    rb.set_velocity({5, 0, 0});
    ASSERT_EQ(rb.velocity(), (Vec3{5, 0, 0}));
    GameObject& copy = world.instantiate(tmpl, Vec3{0, 0, 0}, Quat::identity());
    test::fixed_steps(world, 5);
    EXPECT_EQ(copy.get_component<Rigidbody>()->velocity(), Vec3{});
    // Gravity is off, so with nothing copied the puck stays exactly at the origin. A copied 5 m/s
    // would have taken it to x = 0.5 in the five steps.
    EXPECT_EQ(copy.transform().position(), Vec3{});
}

}  // namespace
}  // namespace sr
