#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics/PhysicsTestKit.h"

// Trigger overlap at the edge of touching: a trigger holds a body from the first step their
// shapes overlap (boxes with their rounded margin of 0.04 m) and lets go on the first step
// they do not, whatever the pair of shapes, whether the body rests or moves, and whichever
// side of the pair the trigger is on.

namespace sr {
namespace {

using test::ContactLog;

enum class Shape { Sphere, Box, Car };

struct Case {
    const char* name;
    Shape trigger;
    Shape body;
    // The body's position where the two shapes just touch, and the way it moves off.
    Vec3 touch;
    Vec3 away;  // unit
    Vec3 trigger_size = {2, 2, 2};  // of a box trigger
    Quat turn = Quat::identity();   // of a box or ball body
};

// Coin-sized round trigger (r 1.4), a 2 m box trigger, a 1 m box, a 0.5 m ball and a
// car-like body (a 1.8 × 0.8 × 4 m shell above its centre of mass, rolled by 30°: its
// sides along x stay upright).
const float kRoot3 = std::sqrt(3.0f);
const Vec3 kDiagonal = Vec3{1, 1, 1} / kRoot3;
// The 1 m box's core corner (half size less the margin) and the coin's reach to it.
const float kCore = 0.5f - 0.04f;
const Case kCases[] = {
    {"coin and box, face", Shape::Sphere, Shape::Box, {1.4f + 0.5f, 0, 0}, {1, 0, 0}},
    {"coin and box, from below", Shape::Sphere, Shape::Box, {0, -1.9f, 0}, {0, -1, 0}},
    // Round at the corner: a sharp box would already overlap here.
    {"coin and box, corner",
     Shape::Sphere,
     Shape::Box,
     Vec3{kCore, kCore, kCore} + kDiagonal * (1.4f + 0.04f),
     kDiagonal},
    {"coin and car, side", Shape::Sphere, Shape::Car, {1.4f + 0.9f, 0, 0}, {1, 0, 0}},
    {"coin and car, other side", Shape::Sphere, Shape::Car, {-1.4f - 0.9f, 0, 0}, {-1, 0, 0}},
    {"box and ball, face", Shape::Box, Shape::Sphere, {1.0f + 0.5f, 0, 0}, {1, 0, 0}},
    {"box and ball, far face", Shape::Box, Shape::Sphere, {0, 0, -1.5f}, {0, 0, -1}},
    {"box and box", Shape::Box, Shape::Box, {1.5f, 0, 0}, {1, 0, 0}},
    {"coin and ball", Shape::Sphere, Shape::Sphere, {1.9f, 0, 0}, {1, 0, 0}},
    // A thin gate keeps a thinner margin (a fifth of its half thickness).
    {"thin box and ball", Shape::Box, Shape::Sphere, {0, 0, 0.05f + 0.5f}, {0, 0, 1}, {4, 4, 0.1f}},
    {"coin and tilted box",
     Shape::Sphere,
     Shape::Box,
     Quat::euler(20, 35, 50) * Vec3{1.9f, 0, 0},
     Quat::euler(20, 35, 50) * Vec3{1, 0, 0},
     {2, 2, 2},
     Quat::euler(20, 35, 50)},
};

// Just outside, at, and just inside touching.
const float kGaps[] = {0.05f, 0.005f, 0.0005f, 0.0f, -0.0005f, -0.005f, -0.05f};

struct Scene {
    World world;
    GameObject* body = nullptr;
    Rigidbody* rb = nullptr;
    ContactLog* log = nullptr;  // on the trigger

    Scene(const Case& c, Vec3 pos) {
        GameObject& zone = world.create_object("zone");
        if (c.trigger == Shape::Sphere) {
            auto& s = zone.add_component<SphereCollider>();
            s.set_radius(1.4f);
            s.set_trigger(true);
        } else {
            auto& b = zone.add_component<BoxCollider>();
            b.set_size(c.trigger_size);
            b.set_trigger(true);
        }
        log = &zone.add_component<ContactLog>();
        body = &world.create_object("body");
        body->transform().set_position(pos);
        body->transform().set_rotation(c.turn);
        switch (c.body) {
            case Shape::Sphere:
                body->add_component<SphereCollider>().set_radius(0.5f);
                break;
            case Shape::Box:
                body->add_component<BoxCollider>().set_size({1, 1, 1});
                break;
            case Shape::Car: {
                body->transform().set_rotation(Quat::angle_axis(30, {1, 0, 0}));
                GameObject& shell = test::box(world, "shell", pos, {1.8f, 0.8f, 4}, &body->transform());
                shell.transform().set_local_position({0, 0.2f, 0});
                break;
            }
        }
        rb = &test::body(*body, 800, false);
        if (c.body == Shape::Car) rb->set_center_of_mass({0, -0.2f, 0});
    }
};

// Placed along an axis, "touching" is exact; placed along a slant, it is up to rounding.
bool along_an_axis(Vec3 v) {
    return (v.x == 0) + (v.y == 0) + (v.z == 0) == 2;
}

std::string label(const Case& c, float gap) {
    return std::string(c.name) + ", gap " + std::to_string(gap);
}

TEST(TriggerOverlap, ARestingBodyIsInsideExactlyWhenTheShapesOverlap) {
    for (const Case& c : kCases)
        for (float gap : kGaps) {
            if (gap == 0 && !along_an_axis(c.away)) continue;
            Scene s(c, c.touch + c.away * gap);
            test::fixed_steps(s.world, 4);
            const bool inside = gap < 0;
            EXPECT_EQ(s.log->trigger_enters, inside ? 1 : 0) << label(c, gap);
            EXPECT_EQ(s.log->trigger_stays, inside ? 3 : 0) << label(c, gap);
            EXPECT_EQ(s.log->trigger_exits, 0) << label(c, gap);
        }
}

// In at the step after it reaches the gap (from 10 steps of 0.07 m away), out at the step
// after it is past touching again on the way back.
TEST(TriggerOverlap, AMovingBodyEntersAndLeavesOnTheStepsTheShapesMeetAndPart) {
    constexpr float kStep = 0.07f;  // m per step at 3.5 m/s
    for (const Case& c : kCases)
        for (float gap : kGaps) {
            // Where ten steps of float sums leave it, exactly touching is up to rounding.
            if (gap == 0) continue;
            Scene s(c, c.touch + c.away * (gap + 10 * kStep));
            s.rb->set_velocity(c.away * (-kStep / 0.02f));
            int entered = -1, exited = -1;
            for (int step = 1; step <= 16 && exited < 0; ++step) {
                if (step == 12) s.rb->set_velocity(c.away * (kStep / 0.02f));  // back out
                test::fixed_steps(s.world, 1);
                if (entered < 0 && s.log->trigger_enters == 1) entered = step;
                if (s.log->trigger_exits == 1) exited = step;
            }
            // After step 10 it stands at the gap, after 11 one step further in, back at the gap
            // after 12. A step finds contacts where the bodies stood when it began: its
            // events are one step behind.
            EXPECT_EQ(entered, gap < 0 ? 11 : 12) << label(c, gap);
            EXPECT_EQ(exited, gap < 0 ? 14 : 13) << label(c, gap);
            EXPECT_EQ(s.log->trigger_enters, 1) << label(c, gap);
        }
}

// Backing out by less than a contact's reach per step (points found earlier are kept and
// moved along): out on the step it parts, not held by an old point.
TEST(TriggerOverlap, ABodyBackingOutSlowlyLeavesOnTheStepItParts) {
    constexpr float kStep = 0.004f;
    for (const Case& c : kCases) {
        Scene s(c, c.touch + c.away * -0.0102f);
        s.rb->set_velocity(c.away * (kStep / 0.02f));
        int exited = -1;
        for (int step = 1; step <= 30; ++step) {
            test::fixed_steps(s.world, 1);
            if (exited < 0 && s.log->trigger_exits == 1) exited = step;
        }
        // Steps 1-3 see it at 10.2, 6.2 and 2.2 mm in, step 4 at 1.8 mm out; then on out
        // past the reach of the last point found.
        EXPECT_EQ(exited, 4) << c.name;
        EXPECT_EQ(s.log->trigger_enters, 1) << c.name;
        EXPECT_EQ(s.log->trigger_exits, 1) << c.name;
    }
}

// A body that passes through: in once, out once, held in every step between.
TEST(TriggerOverlap, ABodyDrivingThroughIsHeldAllTheWay) {
    for (const Case& c : kCases) {
        Scene s(c, c.touch + c.away * 0.3f);
        s.rb->set_velocity(c.away * -5.0f);
        int entered = -1, exited = -1;
        for (int step = 1; step <= 60; ++step) {
            test::fixed_steps(s.world, 1);
            if (entered < 0 && s.log->trigger_enters == 1) entered = step;
            if (exited < 0 && s.log->trigger_exits == 1) exited = step;
        }
        EXPECT_EQ(s.log->trigger_enters, 1) << c.name;
        EXPECT_EQ(s.log->trigger_exits, 1) << c.name;
        EXPECT_EQ(s.log->trigger_stays, exited - entered - 1) << c.name;
        EXPECT_GT(exited - entered, 5) << c.name;
    }
}

}  // namespace
}  // namespace sr
