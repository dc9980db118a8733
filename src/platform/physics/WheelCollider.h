#pragma once
// A wheel: a suspension ray cast down from the wheel's position (the top of its travel),
// with a spring and damper, driven, braked and steered by its torques and angle. It belongs
// to the nearest Rigidbody on its object or above it. The suspension works along the body's
// down axis and the wheel rolls along the body's forward axis, whatever the wheel object's
// own rotation. Settings are read every physics step.
//
// The tyre's grip is limited by its load: drive, brake and side force together stay within
// friction × grip_multiplier × suspension force (a friction circle), so an unloaded wheel
// neither drives nor brakes, a brake stronger than the grip locks the wheel (it slides, its
// rpm reads 0; not with `anti_lock`) and a spinning or locked wheel loses its side grip.
// The wheel pushes the body it stands on (its weight, its drive and side forces) and rides
// along with it: a plank is loaded, a moving platform carries the car.
//
// The game derives from it to add per-wheel settings; wheel_step() is called for each wheel
// by the vehicle controller in its own per-wheel step. A derived class that overrides
// on_enable or on_disable calls this class's too.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"
#include "platform/physics/WheelHit.h"

namespace sr {

class Rigidbody;
class VehicleController;
struct WheelProxy;

class WheelCollider : public Component {
  public:
    WheelCollider() = default;
    ~WheelCollider() override;

    Vec3 center;                       // offset of the wheel from its object, local
    float radius = 0.35f;              // m
    float suspension_distance = 0.3f;  // travel below the wheel's position, m
    float spring = 35000;              // N/m
    float damper = 4500;               // N·s/m
    float mass = 20;                   // kg; the ray model has no wheel inertia, kept for content
    float friction = 1.2f;             // tyre grip: peak friction force over load
    // Past `damper_knee` (m/s of the wheel's travel), the damper's rate beyond the knee is
    // `damper_fast` of its own going in (a hard landing is not one spike of force at
    // touch-down) and `damper_rebound` of it coming back out (the body does not bounce off
    // the springs that caught it). A knee of 0 keeps the damper linear.
    float damper_knee = 0;
    float damper_fast = 1;
    float damper_rebound = 1;
    // A progressive bump stop: over the last quarter of the travel the spring is helped by a
    // force that grows with the square of how far in the wheel is, to `bump_stop` (N) at the
    // end of travel, so a landing that uses the travel up is caught before the body lands.
    float bump_stop = 0;
    // Layers the wheel's ray stands on (it always looks through its own body and triggers).
    std::uint32_t layer_mask = 0xffffffffu;

    // Driving, set each step by a controller (or by code); a copy starts with none.
    struct Drive {
        float motor_torque = 0;     // N·m, positive forward
        float brake_torque = 0;     // N·m
        float steer_angle = 0;      // degrees, positive to the right
        float grip_multiplier = 1;  // ground and handbrake scaling of `friction`
        // 0: a brake beyond the grip locks the wheel. Above 0, the brake never locks it
        // and takes at most this share of the grip (an anti-lock brake).
        float anti_lock = 0;
    };
    Fresh<Drive> drive;

    bool is_grounded() const { return run_->grounded; }
    // Copies the last contact into `hit`; false while airborne, when the copy says force 0
    // and no collider.
    bool get_ground_hit(WheelHit& hit) const;
    // The last contact; force 0 and no collider while airborne.
    const WheelHit& ground_hit() const { return run_->hit; }
    float rpm() const;
    // Centre and orientation of the wheel (steering and spin included), for visuals.
    void get_world_pose(Vec3& position, Quat& rotation) const;
    // The chassis' rotation as of the last step, kept by a caller that poses several wheels
    // of one car (they share it): worked out once for them all.
    struct ChassisTurn {
        bool valid = false;
        float basis[9];
        Quat rotation;
    };
    void get_world_pose(Vec3& position, Quat& rotation, ChassisTurn& shared) const;
    Rigidbody* attached_rigidbody() const;

    // Per-wheel hook of the vehicle controller's step, after it has set this wheel's
    // torques and ground-material index. `index` is the wheel's place in the controller.
    virtual void wheel_step(VehicleController& /*vehicle*/, int /*index*/) {}

    void on_enable() override;
    void on_disable() override;

    WheelProxy* proxy() const { return run_->proxy; }

  private:
    friend class BulletWorld;

    // A copy has no contact and is in no world until it is enabled.
    // The step leaves raw figures; rpm and the chassis' rotation are worked out from them
    // only when asked for.
    struct Run {
        bool grounded = false;
        WheelHit hit;
        float spin_step = 0;  // radians rolled in the last step
        float step_dt = 0;    // s
        bool has_pose = false;
        Vec3 pose_position;
        float pose_chassis[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // the chassis' basis, by rows
        float pose_steer = 0;                                 // degrees
        float pose_spin = 0;                                  // radians rolled
        // The pose put together from the figures above, kept while they stay the same (the
        // frames between two steps, a wheel at rest).
        mutable bool pose_built = false;
        mutable float built_from[11] = {};
        mutable Quat built_rotation;
        mutable float built_steer = 0, steer_sin = 0, steer_cos = 1;  // steering seldom moves
        WheelProxy* proxy = nullptr;
    };
    Fresh<Run> run_;
};

}  // namespace sr
