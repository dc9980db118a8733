#pragma once
// The vehicle's chase camera: put on a camera object, it follows `target` every late update,
// behind and above it, smoothed. set_cinematic(true) switches to a slow orbit around the
// target. It only moves its own transform.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sr {

class VehicleCamera : public Component {
  public:
    VehicleCamera() = default;

    Ref<Transform> target;
    float distance = 6.5f;       // behind the target, m
    float height = 2.5f;         // above the target, m
    float look_height = 1.0f;    // aim this far above the target's origin
    float position_damping = 6;  // 1/s: higher follows tighter
    float rotation_damping = 8;  // 1/s
    float orbit_radius = 9;      // cinematic orbit
    float orbit_height = 3;
    float orbit_speed = 25;  // degrees per second

    bool cinematic() const { return cinematic_; }
    void set_cinematic(bool on);
    // Jumps to the chase pose (after a respawn or a target change).
    void snap();

    void late_update() override;

  private:
    void chase(float dt);
    void orbit(float dt);

    bool cinematic_ = false;
    // A copy has not placed itself yet.
    struct Run {
        bool placed = false;
        float orbit_angle = 0;
    };
    Fresh<Run> run_;
};

}  // namespace sr
