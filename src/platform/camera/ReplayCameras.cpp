/*
 * Works out replay camera poses from the car's position. The trackside camera carries its point,
 * heading and cut count between calls, so its pose depends on earlier ones; the orbit camera's
 * follows from its current settings and the target alone.
 */
#include "platform/camera/ReplayCameras.h"

#include <algorithm>
#include <cmath>

namespace sr {

namespace {
constexpr float kLookUp = 0.8f;  // aim at the body, not the road under it

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

Quat look_from(Vec3 from, Vec3 at) {
    const Vec3 d = at - from;
    if (d.sqr_length() < 1e-6f) return Quat::identity();
    return Quat::look_rotation(d.normalized());
}
}  // namespace

void TracksideCamera::lay(Vec3 car, Vec3 way) {
    way_ = way;
    const Vec3 right = Vec3::up().cross(way).normalized();
    const float s = cuts_ % 2 == 0 ? side : -side;
    point_ = car + way * ahead + right * s + Vec3{0, height, 0};
    ++cuts_;
}

CameraPose TracksideCamera::pose(Vec3 car, Vec3 velocity, Vec3 car_forward) {
    Vec3 way = flat(velocity);
    // Compared squared: below 2 m/s the velocity is too small to give a steady heading.
    if (way.sqr_length() < 4) way = flat(car_forward);  // slow or still: the way it faces
    way = way.sqr_length() < 1e-6f ? Vec3{0, 0, 1} : way.normalized();
    if (cuts_ == 0) {
        lay(car, way);
    } else {
        const Vec3 from = car - point_;
        // Measured along the heading stored with the point: laid 40 m ahead, the point starts at
        // -40, so a straight run cuts after about 62 m.
        const bool passed = flat(from).dot(way_) > leave_distance;
        if (passed || from.length() > lost_distance) lay(car, way);
    }
    return {point_, look_from(point_, car + Vec3{0, kLookUp, 0})};
}

void OrbitCamera::orbit(float yaw_degrees, float pitch_degrees) {
    yaw = std::fmod(yaw + yaw_degrees, 360.0f);
    pitch = std::clamp(pitch + pitch_degrees, min_pitch, max_pitch);
}

void OrbitCamera::zoom(float factor) {
    // Written this way round so that NaN is turned away along with zero and negatives.
    if (!(factor > 0)) return;
    distance = std::clamp(distance * factor, min_distance, max_distance);
}

CameraPose OrbitCamera::pose(Vec3 target) const {
    const float y = yaw * kDeg2Rad;
    const float p = pitch * kDeg2Rad;
    const Vec3 off{-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p)};
    const Vec3 at = target + Vec3{0, kLookUp, 0};
    const Vec3 from = at + off * distance;
    return {from, look_from(from, at)};
}

}  // namespace sr
