// The gameplay's virtual cameras on a catalogue car (the handling rig's road of flat pieces),
// set as the gameplay scene sets them: steady on the car at any speed, clear of the track.

#include <gtest/gtest.h>

#include <algorithm>

#include "content/SceneKit.h"
#include "content/VehicleCatalogHandling.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace sr {
namespace {

struct Follow {
    HandlingRig rig{0, 1, 12};
    VirtualCamera* cam = nullptr;
    Follow() {
        GameObject& g = rig.world().create_object("CarVirtualCamera");
        cam = &g.add_component<VirtualCamera>();
        cam->follow = rig.car().transform();
        cam->look_at = rig.car().transform();
        cam->follow_offset = {0, 3, -8};
        cam->follow_frequency = 3.5f;
        cam->keep_clear = true;
        cam->speed_field_of_view = 8;
    }
    // One frame: the car steps, then the camera takes its pose (as the brain asks for it).
    const CameraState& frame(const DrivingInput& held) {
        rig.keys(held);
        rig.step();
        return cam->state();
    }
    float distance_to_car() {
        return distance(cam->transform().position(), rig.car().transform().position());
    }
    // Positive when the camera is behind the car.
    float behind() {
        return (rig.car().transform().position() - cam->transform().position())
            .dot(rig.car().transform().forward());
    }
};

TEST(SpringFollow, TheDistanceStaysInItsBandThroughALaunchAndAStop) {
    Follow f;
    f.frame({});
    const float rest = f.distance_to_car();
    EXPECT_NEAR(rest, Vec3(0, 3, -8).length(), 0.01f);
    float lo = rest, hi = rest, fov_fast = 0;
    for (int i = 0; i < 400; ++i) {
        fov_fast = std::max(fov_fast, f.frame({.throttle = 1}).field_of_view);
        lo = std::min(lo, f.distance_to_car());
        hi = std::max(hi, f.distance_to_car());
    }
    EXPECT_GT(f.rig.kmh(), 100);
    for (int i = 0; i < 300 && f.rig.controller().forward_speed() > 1; ++i) {
        f.frame({.brake = 1});
        lo = std::min(lo, f.distance_to_car());
        hi = std::max(hi, f.distance_to_car());
    }
    EXPECT_LT(f.rig.kmh(), 2);
    EXPECT_GT(lo, rest * 0.85f);
    EXPECT_LT(hi, rest * 1.15f);
    EXPECT_GT(hi, rest * 1.01f) << "the launch swings it back a little";
    EXPECT_LT(lo, rest * 0.99f) << "the stop swings it forward a little";
    EXPECT_GT(fov_fast, f.cam->field_of_view + 3) << "wider when fast";
    for (int i = 0; i < 50; ++i) f.frame({});
    EXPECT_NEAR(f.frame({}).field_of_view, f.cam->field_of_view, 0.1f) << "standing";
}

// A respawn or a revive puts the car elsewhere, maybe turned round: the next frame the camera
// is behind it at its distance.
TEST(SpringFollow, BehindTheCarTheFrameAfterItIsPutElsewhere) {
    for (Vec3 jump : {Vec3{0, 0, 150}, Vec3{0, 0, 5}}) {
        Follow f;
        for (int i = 0; i < 100; ++i) f.frame({.throttle = 1});
        Transform& car = f.rig.car().transform();
        car.set_position_and_rotation(car.position() + jump, Quat::euler(0, 180, 0));
        f.rig.body().set_velocity({});
        f.frame({});
        EXPECT_GT(f.behind(), 7.5f) << jump.z;
        EXPECT_NEAR(f.distance_to_car(), Vec3(0, 3, -8).length(), 0.3f) << jump.z;
    }
}

// A wall between the car and where the camera would be: the camera comes in, short of it.
TEST(SpringFollow, AWallBehindTheCarPullsTheCameraIn) {
    Follow f;
    GameObject& wall = f.rig.world().create_object("Wall");
    wall.transform().set_position({0, 2, -5});
    add_box(wall, {20, 6, 1});
    f.frame({});
    f.frame({});
    const Vec3 cam = f.cam->transform().position();
    EXPECT_GT(cam.z, -4.5f) << "in front of the wall";
    EXPECT_GT(f.behind(), 1) << "still behind the car";
    EXPECT_LT(f.distance_to_car(), 6);
}

}  // namespace
}  // namespace sr
