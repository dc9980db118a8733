// The replay viewer's trackside and orbit cameras: where they stand and what they look at.
#include <gtest/gtest.h>

#include "platform/camera/ReplayCameras.h"

namespace sr {
namespace {

// Where a pose looks, as a unit vector.
Vec3 aim(const CameraPose& p) {
    return p.rotation * Vec3::forward();
}

void expect_looks_at(const CameraPose& p, Vec3 target) {
    const Vec3 want = (target - p.position).normalized();
    EXPECT_GT(aim(p).dot(want), 0.999f) << "the camera turns to the car";
}

TEST(ReplayCamerasTest, TracksideHoldsItsPointUntilTheCarHasGonePastItThenCutsAhead) {
    TracksideCamera cam;
    const Vec3 v{0, 0, 20};  // along +Z at 20 m/s
    CameraPose first = cam.pose({0, 0, 0}, v, {0, 0, 1});
    EXPECT_EQ(cam.cuts(), 1);
    EXPECT_NEAR(first.position.z, cam.ahead, 1e-4f) << "laid ahead of the car";
    EXPECT_NEAR(std::abs(first.position.x), cam.side, 1e-4f) << "beside the road";
    EXPECT_NEAR(first.position.y, cam.height, 1e-4f);
    expect_looks_at(first, {0, 0.8f, 0});

    // The car drives on past the point: the camera stays and turns, until it is
    // leave_distance past it.
    for (float z : {10.0f, cam.ahead, cam.ahead + cam.leave_distance - 0.5f}) {
        const CameraPose p = cam.pose({0, 0, z}, v, {0, 0, 1});
        EXPECT_EQ(cam.cuts(), 1) << z;
        EXPECT_EQ(p.position.z, first.position.z) << "a fixed point: " << z;
        expect_looks_at(p, {0, 0.8f, z});
    }
    const Vec3 past{0, 0, cam.ahead + cam.leave_distance + 0.5f};
    const CameraPose next = cam.pose(past, v, {0, 0, 1});
    EXPECT_EQ(cam.cuts(), 2) << "a cut once past";
    EXPECT_NEAR(next.position.z, past.z + cam.ahead, 1e-3f);
    EXPECT_LT(next.position.x * first.position.x, 0) << "the other side of the road";
}

TEST(ReplayCamerasTest, TracksideFollowsTheWayTheCarGoesAndCutsWhenItIsSetBack) {
    TracksideCamera cam;
    // Standing still, facing -X: the point is laid the way it faces.
    const CameraPose p = cam.pose({100, 5, 0}, {0.5f, 0, 0}, {-1, 0, 0});
    EXPECT_NEAR(p.position.x, 100 - cam.ahead, 1e-3f);
    EXPECT_NEAR(p.position.y, 5 + cam.height, 1e-3f);
    // Moved far away in one frame (a reset at a checkpoint far behind): cut at once.
    cam.pose({100, 5, 0 + cam.lost_distance * 2}, {0, 0, 10}, {0, 0, 1});
    EXPECT_EQ(cam.cuts(), 2);
    cam.reset();
    cam.pose({0, 0, 0}, {0, 0, 10}, {0, 0, 1});
    EXPECT_EQ(cam.cuts(), 1) << "a reset lays a fresh point";
}

TEST(ReplayCamerasTest, OrbitCirclesTheCarAtItsDistanceWithinItsLimits) {
    OrbitCamera cam;
    cam.yaw = 0;
    const Vec3 car{10, 2, -5};
    const Vec3 at = car + Vec3{0, 0.8f, 0};
    CameraPose p = cam.pose(car);
    EXPECT_NEAR((p.position - at).length(), cam.distance, 1e-3f);
    EXPECT_LT(p.position.z, at.z) << "yaw 0 stands behind a car facing +Z";
    expect_looks_at(p, at);

    cam.orbit(90, 0);
    p = cam.pose(car);
    EXPECT_NEAR((p.position - at).length(), cam.distance, 1e-3f);
    EXPECT_NEAR(p.position.z, at.z, 1e-3f) << "a quarter turn: beside the car";
    expect_looks_at(p, at);

    cam.orbit(0, 500);
    EXPECT_EQ(cam.pitch, cam.max_pitch);
    cam.orbit(0, -500);
    EXPECT_EQ(cam.pitch, cam.min_pitch);
    cam.zoom(0.001f);
    EXPECT_EQ(cam.distance, cam.min_distance);
    cam.zoom(1000);
    EXPECT_EQ(cam.distance, cam.max_distance);
    cam.zoom(0);  // not a zoom
    cam.zoom(-2);
    EXPECT_EQ(cam.distance, cam.max_distance);
    p = cam.pose(car);
    EXPECT_NEAR((p.position - at).length(), cam.max_distance, 1e-2f);
}

}  // namespace
}  // namespace sr
