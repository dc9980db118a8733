#pragma once
// A virtual camera: a pose the main camera can take. It follows a target (keeping an offset
// from it) and aims at a look-at target; a CameraNoise on the same object shakes the pose it
// hands out. Of the enabled virtual cameras on active objects the one with the highest
// priority is live (the newest enabled among equals), unless the brain's state animator
// names another.

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Transform.h"

namespace sr {

class CameraNoise;

class VirtualCamera : public Component {
  public:
    // How the follow offset turns with the follow target.
    enum class Binding { LockToTarget, LockToTargetWithWorldUp, World };

    Ref<Transform> follow;   // none: the camera stays where its object is
    Ref<Transform> look_at;  // none: it keeps its object's rotation
    int priority = 10;
    Vec3 follow_offset{0, 2.5f, -7};
    Binding binding = Binding::LockToTargetWithWorldUp;
    float position_damping = 0.15f;  // seconds of lag behind the target; 0 = rigid
    // Above 0 (rad/s), the offset from the follow target is a critically damped spring in
    // place of the lag: the camera travels with the target at any speed, its heading
    // changes are eased in, and the target's acceleration swings it back or forward a
    // little (at 1 g about g / frequency² metres). A jump of the target (a respawn, a reset)
    // or a half turn at once puts the camera straight back in place.
    float follow_frequency = 0;
    // The camera stays clear of colliders: a ray from the look-at point to the camera pulls
    // it in, short of the first thing it meets (the follow target's own body excepted).
    bool keep_clear = false;
    float rotation_damping = 0;
    Vec3 look_at_offset{0, 0.5f, 0};
    float field_of_view = 60;
    // Degrees added to the field of view at 50 m/s of the follow target, in proportion.
    float speed_field_of_view = 0;

    // The noise stage on this object, null when it has none.
    CameraNoise* noise() const;
    // The noise stage; a content fault when the camera has none.
    CameraNoise& require_noise() const;

    // The pose for this frame, worked out at most once a frame. The object is moved to it
    // (without noise); the state returned carries the noise.
    const CameraState& state();
    // The next state() goes straight to the targets, without damping.
    void snap() { run_->has_pose = false; }

    void on_enable() override;
    void on_disable() override;

  private:
    Vec3 spring_follow(Transform& target, Vec3 wanted_offset, float dt);
    Vec3 clear_of_colliders(const Transform& target, Vec3 from, Vec3 position) const;
    struct Run {
        bool has_pose = false;
        long long frame = -1;
        Vec3 position;
        Quat rotation;
        CameraState state;
        // The spring follow: offset from the target and its rate, the target's last place,
        // velocity and heading.
        Vec3 offset, offset_rate, target_at, target_velocity, target_ahead;
    };
    Fresh<Run> run_;
};

}  // namespace sr
