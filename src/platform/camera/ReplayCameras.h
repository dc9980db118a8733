#pragma once
// The cameras a replay is watched from, besides the game's own chase camera. Each gives the
// camera's pose for where the car is this frame; whoever holds the main camera puts it there.
//
// TracksideCamera stands at fixed points beside the road: each new point is laid ahead of
// the car on its way, off to one side and up, and the view stays on it, turning to follow the
// car, until the car has gone past it and on by `leave_distance`; then it cuts to the next.
// OrbitCamera circles the car at a yaw, pitch and distance the player turns and zooms.

#include "platform/core/Math.h"

namespace sr {

struct CameraPose {
    Vec3 position;
    Quat rotation;
};

class TracksideCamera {
  public:
    float ahead = 40;           // m ahead of the car a new point is laid
    float side = 9;             // m to the side (alternating sides)
    float height = 4;           // m up
    float leave_distance = 22;  // m past the point before the next cut
    float lost_distance = 150;  // farther than this (the car was set back): cut at once

    CameraPose pose(Vec3 car, Vec3 velocity, Vec3 car_forward);
    // Points laid so far (each is one cut).
    int cuts() const { return cuts_; }
    Vec3 point() const { return point_; }
    void reset() { cuts_ = 0; }

  private:
    void lay(Vec3 car, Vec3 way);
    Vec3 point_;
    Vec3 way_;  // the car's heading along the ground when the point was laid
    int cuts_ = 0;
};

class OrbitCamera {
  public:
    float yaw = 30;      // degrees, 0 behind a car facing +Z (a three-quarter view)
    float pitch = 18;    // degrees above the horizon
    float distance = 9;  // m
    float min_distance = 3;
    float max_distance = 60;
    float min_pitch = -10;
    float max_pitch = 80;

    void orbit(float yaw_degrees, float pitch_degrees);
    // factor < 1 comes closer.
    void zoom(float factor);
    CameraPose pose(Vec3 target) const;
};

}  // namespace sr
