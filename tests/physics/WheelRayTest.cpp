// A car's wheels cast their rays together: each wheel must stand on what a ray cast on its own
// along the same line finds, in clutter (seams, tilted boxes, spheres, triggers, masked layers,
// a neighbour's body) and far from the origin.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "physics/PhysicsTestKit.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "state/GameLayers.h"

namespace sr {
namespace {

constexpr int kHiddenLayer = 9;  // the wheels look through it; a plain ray would too

// Ground in 1 m tiles that meet edge to edge (two heights), ramps, balls, a trigger, a
// parked neighbour, and slabs on a layer the wheels do not see.
void build_clutter(World& world, Vec3 at) {
    World::BuildScope scope(world);
    for (int x = -6; x < 6; ++x)
        for (int z = -6; z < 6; ++z) {
            float top = (x + z) % 3 == 0 ? 0.05f : 0.0f;
            GameObject& tile =
                test::box(world, "tile", at + Vec3{x + 0.5f, top - 0.5f, z + 0.5f}, {1, 1, 1});
            tile.set_layer(GameLayers::kDriveableArea);
        }
    for (int i = 0; i < 6; ++i) {
        GameObject& ramp = test::box(world, "ramp", at + Vec3{-4.0f + 1.7f * i, 0.1f, 2.5f - i},
                                     {1.2f, 0.3f, 1.5f});
        ramp.transform().set_rotation(Quat::euler(8.0f * (i - 3), 25.0f * i, 5.0f * i));
        GameObject& ball = world.create_object("ball");
        ball.transform().set_position(at + Vec3{3.5f - 1.3f * i, 0.1f, -3.0f + 1.1f * i});
        ball.add_component<SphereCollider>().set_radius(0.2f + 0.05f * i);
        GameObject& hidden = test::box(
            world, "hidden", at + Vec3{-3.0f + i, 0.15f, -1.0f + 0.7f * i}, {0.6f, 0.1f, 0.6f});
        hidden.set_layer(kHiddenLayer);
    }
    test::trigger_box(world, "zone", at + Vec3{0, 0.5f, 0}, {3, 1, 3});
    GameObject& parked = test::box(world, "parked", at + Vec3{1.5f, 0.4f, 1.0f}, {1.8f, 0.5f, 4});
    test::body(parked, 500).set_kinematic(true);
}

TEST(WheelRays, EachWheelStandsOnWhatItsOwnRayFinds) {
    struct Case {
        const char* where;
        Vec3 at;
        float close;  // m: the wheel's ray and ours start from poses rounded differently
    } cases[] = {{"near the origin", {0, 0, 0}, 1e-3f}, {"20 km out", {20000, 0, -20000}, 0.02f}};
    for (const Case& k : cases) {
        World world;
        build_clutter(world, k.at);
        test::VehicleParts car = test::vehicle(world, k.at + Vec3{0, 3, 0});
        for (WheelCollider* w : car.wheels) w->layer_mask = ~layer_mask({kHiddenLayer});
        test::fixed_steps(world, 2);

        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-4.5f, 4.5f), tilt(-12, 12), turn(0, 360),
            height(0.3f, 1.2f);
        int grounded = 0, looked = 0;
        for (int n = 0; n < 150; ++n) {
            Vec3 pos = k.at + Vec3{across(random), height(random), across(random)};
            Quat rot = Quat::euler(tilt(random), turn(random), tilt(random));
            // Placed by hand each time: the rays are cast from this pose, before the step.
            car.root->transform().set_position_and_rotation(pos, rot);
            car.body->set_velocity({});
            car.body->set_angular_velocity({});
            // Where each wheel's ray runs in this pose: down the body from the wheel.
            RayQuery rays[4];
            for (int i = 0; i < 4; ++i) {
                const WheelCollider& w = *car.wheels[i];
                rays[i] = {.origin = w.transform().transform_point(w.center),
                           .direction = -car.root->transform().up(),
                           .max_distance = w.suspension_distance + w.radius,
                           .layer_mask = w.layer_mask,
                           .hit_triggers = false};
            }
            test::fixed_steps(world, 1);
            for (int i = 0; i < 4; ++i) {
                const WheelCollider& w = *car.wheels[i];
                RaycastHit alone;
                bool hit = Physics::raycast(rays[i], alone);
                std::string what = std::string(k.where) + ", pose " + std::to_string(n) +
                                   ", wheel " + std::to_string(i);
                ++looked;
                ASSERT_EQ(w.is_grounded(), hit) << what;
                if (!hit) continue;
                ++grounded;
                EXPECT_EQ(w.ground_hit().collider.get(), alone.collider.get()) << what;
                Vec3 gap = w.ground_hit().point - alone.point;
                EXPECT_LT(gap.length(), k.close) << what;
            }
        }
        // The poses are meant to land wheels on most things, and leave some in the air.
        EXPECT_GT(grounded, looked / 2) << k.where;
        EXPECT_LT(grounded, looked) << k.where;
    }
}

}  // namespace
}  // namespace sr
