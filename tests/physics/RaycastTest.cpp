/*
 * Casts rays into small worlds and checks which collider is reported, and at what distance, point
 * and normal. Each query goes to Physics::raycast with a RaycastHit to fill, which is read only
 * after the call has returned true. No world is handed over, so the query has to find the current
 * one by itself. Expected distances follow from the layout: a box's centre minus half its depth,
 * minus the start of the ray. Layer, position and scale changes made from code must count for the
 * very next ray, without a physics step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/PhysicsTestKit.h"
#include "platform/core/ContentFault.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "state/GameLayers.h"

namespace sr {
namespace {

// Along +z from the origin: a trigger at z 5, a box on layer 8 at z 10, a box on layer 0
// at z 20.
class RaycastRow : public ::testing::Test {
  protected:
    // Along z the zone covers 4 to 6, near 9.5 to 10.5 and far 19.5 to 20.5. The zone keeps the
    // default layer 0, the same as far.
    void SetUp() override {
        zone = &test::trigger_box(world, "zone", {0, 0, 5}, {2, 2, 2});
        near = &test::box(world, "near", {0, 0, 10}, {1, 1, 1});
        near->set_layer(GameLayers::kDriveableArea);
        far = &test::box(world, "far", {0, 0, 20}, {1, 1, 1});
    }
    World world;
    GameObject* zone = nullptr;
    GameObject* near = nullptr;
    GameObject* far = nullptr;
};

TEST_F(RaycastRow, ClosestHitGivesPointNormalDistanceAndCollider) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({.origin = {0, 0, 0},
                                  .direction = {0, 0, 1},
                                  .max_distance = 100,
                                  .layer_mask = Layers::kAll,
                                  .hit_triggers = false},
                                 hit));
    EXPECT_EQ(hit.collider.get(), near->get_component<BoxCollider>());
    // The front face is at 10 - 0.5, and its normal points back at the ray's start.
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    // A collider with no body above it reports none.
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
}

TEST_F(RaycastRow, LayerMasksAndTriggersDecideWhatCounts) {
    // Since zone and far share layer 0, the trigger flag alone decides between them: the same mask
    // gives far without triggers and zone with them. The last mask holds every layer but the two
    // in use, so it must find nothing.
    struct Case {
        std::uint32_t mask;
        bool triggers;
        const char* expect;  // nullptr: no hit
    } cases[] = {
        {Layers::kAll, true, "zone"},
        {Layers::kAll, false, "near"},
        {layer_mask({GameLayers::kDriveableArea}), false, "near"},
        {layer_mask({0}), false, "far"},
        {layer_mask({0}), true, "zone"},
        {layer_mask({19}), true, nullptr},
        {~layer_mask({0, GameLayers::kDriveableArea}), true, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::raycast({.origin = {0, 0, 0},
                                     .direction = {0, 0, 1},
                                     .max_distance = Physics::kInfinity,
                                     .layer_mask = c.mask,
                                     .hit_triggers = c.triggers},
                                    hit);
        // A miss leaves no collider to look at, so the case ends here.
        if (!c.expect) {
            EXPECT_FALSE(got) << std::hex << c.mask;
            continue;
        }
        ASSERT_TRUE(got) << std::hex << c.mask;
        EXPECT_EQ(hit.collider->name(), c.expect)
            << std::hex << c.mask << " triggers " << c.triggers;
    }
}

TEST_F(RaycastRow, LengthLimitsTheRayAndInfinityIsAllowed) {
    RaycastHit hit;
    // Near's face is at 9.5: a length of 9.4 ends just short of it, and 9.6 below just reaches it.
    EXPECT_FALSE(Physics::raycast({.origin = {0, 0, 0},
                                   .direction = {0, 0, 1},
                                   .max_distance = 9.4f,
                                   .layer_mask = Layers::kAll,
                                   .hit_triggers = false},
                                  hit));
    EXPECT_TRUE(Physics::raycast({.origin = {0, 0, 0},
                                  .direction = {0, 0, 1},
                                  .max_distance = 9.6f,
                                  .layer_mask = Layers::kAll,
                                  .hit_triggers = false},
                                 hit));
    GameObject& distant = test::box(world, "distant", {0, 0, 5000}, {10, 10, 10});
    // Far is on layer 0 too and is met first, so this ray shows that an infinite length is
    // accepted; the one on layer 4 shows the reach.
    EXPECT_TRUE(Physics::raycast({.origin = {0, 0, 0},
                                  .direction = {0, 0, 1},
                                  .max_distance = Physics::kInfinity,
                                  .layer_mask = layer_mask({0}),
                                  .hit_triggers = false},
                                 hit));
    distant.set_layer(4);
    // At y 3 the ray passes over the row, whose boxes end at 1 or lower, and still meets the
    // distant box, which reaches up to 5. Its face is at 5000 - 5.
    ASSERT_TRUE(Physics::raycast({.origin = {0, 3, 0},
                                  .direction = {0, 0, 1},
                                  .max_distance = Physics::kInfinity,
                                  .layer_mask = layer_mask({4}),
                                  .hit_triggers = false},
                                 hit));
    EXPECT_EQ(hit.collider->name(), "distant");
    EXPECT_NEAR(hit.distance, 4995, 0.01f);
    // Everything stands at positive z, so looking back finds nothing even with all layers and
    // triggers.
    EXPECT_FALSE(Physics::raycast({.origin = {0, 0, 0},
                                   .direction = {0, 0, -1},
                                   .max_distance = Physics::kInfinity,
                                   .layer_mask = Layers::kAll,
                                   .hit_triggers = true},
                                  hit));
    // A zero direction is an ordinary miss, not a content fault as a NaN or infinite one is.
    EXPECT_FALSE(Physics::raycast({.origin = {0, 0, 0},
                                   .direction = {0, 0, 0},
                                   .max_distance = 100,
                                   .layer_mask = Layers::kAll,
                                   .hit_triggers = true},
                                  hit))
        << "no direction";
}

TEST_F(RaycastRow, DefaultMaskSkipsIgnoreRaycastAndObjectsMovedByCodeAreSeenAtOnce) {
    near->set_layer(Layers::kIgnoreRaycast);
    RaycastHit hit;
    // Starting at 6.5 puts the trigger zone, which ends at 6, behind the ray, so only near and far
    // are in question.
    ASSERT_TRUE(Physics::raycast({.origin = {0, 0, 6.5f}, .direction = {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider->name(), "far");
    far->transform().set_position({0, 0, 15});
    ASSERT_TRUE(Physics::raycast({.origin = {0, 0, 6.5f}, .direction = {0, 0, 1}}, hit));
    // The face is now at 15 - 0.5, and 14.5 - 6.5 is 8.
    EXPECT_NEAR(hit.distance, 8, 1e-3f) << "no step needed";
    far->transform().set_local_scale({1, 1, 4});  // now 4 m deep
    ASSERT_TRUE(Physics::raycast({.origin = {0, 0, 6.5f}, .direction = {0, 0, 1}}, hit));
    // Four metres deep, the box starts at 15 - 2, and 13 - 6.5 is 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << "scaled objects are reshaped";
}

TEST_F(RaycastRow, ALayerChangedBetweenRaysCountsForTheNextRay) {
    // Rays keep the layer of every static collider they meet; a change must reach them.
    RayQuery ahead{.origin = {0, 0, 6.5f}, .direction = {0, 0, 1}};
    RaycastHit hit;
    // This first ray is needed: it makes the query keep near's layer, and without it a stale layer
    // couldn't show up below.
    ASSERT_TRUE(Physics::raycast(ahead, hit));
    EXPECT_EQ(hit.collider->name(), "near");
    near->set_layer(Layers::kIgnoreRaycast);
    ASSERT_TRUE(Physics::raycast(ahead, hit));
    EXPECT_EQ(hit.collider->name(), "far");
    // The way back is tested as well, since a collider once left out must be able to return.
    near->set_layer(GameLayers::kDriveableArea);
    ASSERT_TRUE(Physics::raycast(ahead, hit));
    EXPECT_EQ(hit.collider->name(), "near");
}

TEST(Raycast, APartMovedThroughAnObjectWithoutColliderIsFoundWhereItWent) {
    // A falling body's pose is written back every step; its part hangs from an arm that has
    // no collider. Moving the arm afterwards must still carry the part along.
    World world;
    GameObject& crate = world.create_object("crate");
    crate.transform().set_position({0, 50, 0});
    test::body(crate, 1, true);
    GameObject& arm = world.create_object("arm", &crate.transform());
    // The tip starts at the crate's own position, with the arm between them as a bare transform.
    // The crate has no collider, so the tip is the only thing a ray can meet.
    test::box(world, "tip", {0, 50, 0}, {1, 1, 1}, &arm.transform());
    test::fixed_steps(world, 3);
    // The second pass moves a part that has been moved once already, this time across to the other
    // side.
    for (float x : {6.0f, -6.0f}) {
        arm.transform().set_local_position({x, 0, 0});
        test::fixed_steps(world, 1);
        // Read after the step, because the crate keeps falling and the rays must be aimed at its
        // present height.
        const float y = crate.transform().position().y;
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({.origin = {x, y, -20}, .direction = {0, 0, 1}}, hit))
            << "arm at " << x;
        EXPECT_EQ(hit.collider->name(), "tip");
        // The tip now covers x 5.5 to 6.5 on one side or the other, so a hit at x 0 would mean its
        // shape had stayed behind.
        EXPECT_FALSE(Physics::raycast({.origin = {0, y, -20}, .direction = {0, 0, 1}}, hit))
            << "nothing left where the part was";
    }
}

TEST(Raycast, ChildCollidersOfABodyAreTestedOnTheirOwnLayers) {
    World world;
    GameObject& enemy = world.create_object("enemy");
    enemy.transform().set_position({0, 0, 10});
    auto& rb = test::body(enemy, 1, false);
    // The positions are in world space although the boxes are children: marker's face is at 8.5
    // and hull's at 10.5, so marker hides hull from the ray.
    GameObject& marker = test::box(world, "marker", {0, 0, 9}, {1, 1, 1}, &enemy.transform());
    marker.set_layer(GameLayers::kRadar);
    GameObject& hull = test::box(world, "hull", {0, 0, 11}, {1, 1, 1}, &enemy.transform());
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({.origin = {0, 0, 0},
                                  .direction = {0, 0, 1},
                                  .max_distance = 100,
                                  .layer_mask = Layers::kAll,
                                  .hit_triggers = false},
                                 hit));
    EXPECT_EQ(hit.collider->name(), "marker");
    // The boxes have no body of their own, so the hit names the one on their parent.
    EXPECT_EQ(hit.rigidbody.get(), &rb);
    // Leaving out marker's layer must not leave out the whole body: the ray goes on through marker
    // to hull.
    ASSERT_TRUE(Physics::raycast({.origin = {0, 0, 0},
                                  .direction = {0, 0, 1},
                                  .max_distance = 100,
                                  .layer_mask = ~layer_mask({GameLayers::kRadar}),
                                  .hit_triggers = false},
                                 hit));
    EXPECT_EQ(hit.collider.get(), hull.get_component<BoxCollider>());
    EXPECT_NEAR(hit.distance, 10.5f, 1e-3f);
}

TEST(Raycast, NothingToHitWithoutAPhysicsWorld) {
    World world;
    world.create_object("empty");
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({.origin = {0, 0, 0}, .direction = {0, -1, 0}}, hit));
    // Looked up with service, which must not add one as service_or_add would, and only after the
    // query, so that a world created by the query would be noticed.
    EXPECT_EQ(world.service<PhysicsWorld>(), nullptr) << "a query creates nothing";
}

// Box, sphere and capsule all sit around the origin, so the ray starts inside three shapes at
// once. Neither their near side nor the surface it leaves by may count; the wall is the first
// thing it enters from outside.
TEST(Raycast, ARayStartingInsideAColliderDoesNotHitIt) {
    World world;
    test::box(world, "room", {0, 0, 0}, {4, 4, 4});
    GameObject& ball = world.create_object("ball");
    ball.add_component<SphereCollider>().set_radius(1);
    GameObject& pill = world.create_object("pill");
    pill.add_component<CapsuleCollider>().set_direction(2);
    GameObject& wall = test::box(world, "wall", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({.origin = {0, 0, 0}, .direction = {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider.get(), wall.get_component<BoxCollider>());
}

TEST(Raycast, SpheresAndCapsulesAreHitOnTheirSurface) {
    World world;
    GameObject& ball = world.create_object("ball");
    ball.transform().set_position({0, 0, 10});
    ball.add_component<SphereCollider>().set_radius(2);
    GameObject& pill = world.create_object("pill");
    pill.transform().set_position({5, 0, 10});
    pill.add_component<CapsuleCollider>();  // upright, radius 0.5, 2 high
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({.origin = {0, 1, 0}, .direction = {0, 0, 1}}, hit));
    // The ray passes 1 above the centre of a sphere of radius 2, so it enters sqrt(4 - 1) before z
    // 10, at about 8.27. The normal there rises by 1 / 2.
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(3.0f), 1e-3f);
    EXPECT_NEAR(hit.normal.y, 0.5f, 1e-3f);
    // At x 5 the capsule is clear of the sphere. It is 2 high around y 0, so its top is at 1, and
    // 9 below the start.
    ASSERT_TRUE(Physics::raycast({.origin = {5, 10, 10}, .direction = {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider->name(), "pill");
    EXPECT_NEAR(hit.distance, 9, 1e-2f) << "the top of the cap";
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

TEST(Raycast, AnUnlimitedRayReachesCollidersAtAnyDistance) {
    // The square of a float overflows above about 1.8e19, so 1e19 and 2e19 lie on either side of
    // the point where a squared distance becomes infinite.
    for (float z : {5e3f, 1e19f, 2e19f, 1e25f, 1e30f}) {
        World world;
        test::box(world, "near", {0, 0, 10}, {1, 1, 1});
        // The box grows with the distance, because a fixed depth would vanish in float rounding:
        // near 1e30 neighbouring floats are more than 1e22 apart. The least size, 20, reaches up
        // to y 10, so the ray at y 5 meets it while passing over the near box.
        const float size = std::max(20.0f, z * 1e-3f);
        GameObject& far = test::box(world, "far", {0, 0, z}, {size, size, size});
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({.origin = {0, 5, 0}, .direction = {0, 0, 1}}, hit)) << z;
        EXPECT_EQ(hit.collider.get(), far.get_component<BoxCollider>()) << z;
        // Compared as a ratio, since a fixed tolerance in metres means nothing at these distances.
        // For z 5000 the face is at 4990.
        EXPECT_NEAR(hit.distance / (z - size / 2), 1, 1e-4f) << z;
    }
}

TEST(Raycast, ANonFiniteQueryIsAContentFault) {
    World world;
    // With a collider in place the query can't end early for want of anything to hit.
    test::box(world, "wall", {0, 0, 10}, {4, 4, 1});
    const float nan = std::nanf("");
    // One bad field in each: origin, direction and length. Infinity is refused in a direction
    // though it is a valid length, so the length is tried with NaN.
    const RayQuery bad[] = {
        {.origin = {nan, 0, 0}, .direction = {0, 0, 1}},
        {.origin = {0, 0, 0}, .direction = {0, Physics::kInfinity, 1}},
        {.origin = {0, 0, 0}, .direction = {0, 0, 1}, .max_distance = nan},
    };
    for (const RayQuery& q : bad) {
        RaycastHit hit;
        EXPECT_THROW(Physics::raycast(q, hit), ContentFault);
    }
}

}  // namespace
}  // namespace sr
