/*
 * Follows a car with VehicleCamera in its two modes, behind the car and circling it. The camera is
 * placed by stepping the world, at once on the first frame and smoothed afterwards, so the tests
 * step once for the start and many times to let it settle.
 */
#include <gtest/gtest.h>

#include "platform/camera/VehicleCamera.h"
#include "platform/core/World.h"

namespace sr {
namespace {

class ChaseCamera : public ::testing::Test {
  protected:
    void SetUp() override {
        car = &world.create_object("car");
        // Away from the origin and turned to +x, so that "behind" is a smaller x and mixed-up axes
        // show.
        car->transform().set_position({10, 0, 5});
        car->transform().set_euler_angles({0, 90, 0});  // facing +x
        GameObject& cam = world.create_object("camera");
        camera = &cam.add_component<VehicleCamera>();
        camera->target = car->transform();
    }
    Transform& view() { return camera->transform(); }
    World world;
    GameObject* car = nullptr;
    VehicleCamera* camera = nullptr;
};

TEST_F(ChaseCamera, SitsBehindAndAboveLookingAtTheTargetAndFollowsSmoothly) {
    world.step(1);
    Vec3 behind{10 - camera->distance, camera->height, 5};
    EXPECT_LT(distance(view().position(), behind), 1e-3f) << "placed at once on the first frame";
    Vec3 to_car = (Vec3{10, camera->look_height, 5} - view().position()).normalized();
    EXPECT_GT(view().forward().dot(to_car), 0.999f);

    car->transform().set_position({30, 0, 5});
    // The car has jumped 20 units, and after one frame the camera must still be more than 10
    // short.
    world.step(1);
    float lag = distance(view().position(), Vec3{30 - camera->distance, camera->height, 5});
    EXPECT_GT(lag, 10) << "smoothed, not snapped";
    world.step(180);
    EXPECT_LT(distance(view().position(), Vec3{30 - camera->distance, camera->height, 5}), 0.05f);

    // The height is measured along the world's up. If it followed the car's own up, the camera
    // would end below the car.
    car->transform().set_euler_angles({0, 90, 180});  // upside down: the view stays level behind
    world.step(180);
    EXPECT_LT(distance(view().position(), Vec3{30 - camera->distance, camera->height, 5}), 0.05f);
}

TEST_F(ChaseCamera, CinematicModeOrbitsTheTarget) {
    world.step(1);
    camera->set_cinematic(true);
    EXPECT_TRUE(camera->cinematic());
    world.step(60);
    Vec3 a = view().position();
    world.step(60);
    Vec3 b = view().position();
    Vec3 centre{10, 0, 5};
    // Distance from the car on the ground plane, because the orbit radius is checked without the
    // camera's height.
    auto flat = [&](Vec3 p) { return Vec3{p.x - centre.x, 0, p.z - centre.z}.length(); };
    EXPECT_NEAR(flat(b), camera->orbit_radius, 0.5f);
    EXPECT_GT(distance(a, b), 2) << "it keeps moving round";
    Vec3 to_car = (Vec3{10, camera->look_height, 5} - b).normalized();
    EXPECT_GT(view().forward().dot(to_car), 0.999f);
    camera->set_cinematic(false);
    // Leaving the mode brings the camera back behind the car, given time to settle.
    world.step(240);
    EXPECT_LT(distance(view().position(), Vec3{10 - camera->distance, camera->height, 5}), 0.05f);
}

TEST_F(ChaseCamera, ClonesKeepTheirTargetAndSettings) {
    camera->distance = 12;
    // The clone is made from the camera's object alone. The car is not part of it, so the copied
    // target must still be the same car.
    GameObject& copy = world.instantiate(camera->game_object());
    auto* c = copy.get_component<VehicleCamera>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->target.get(), &car->transform()) << "a target outside the template stays";
    EXPECT_EQ(c->distance, 12);
}

}  // namespace
}  // namespace sr
