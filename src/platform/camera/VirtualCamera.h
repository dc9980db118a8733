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
    float rotation_damping = 0;
    Vec3 look_at_offset{0, 0.5f, 0};
    float field_of_view = 60;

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
    struct Run {
        bool has_pose = false;
        long long frame = -1;
        Vec3 position;
        Quat rotation;
        CameraState state;
    };
    Fresh<Run> run_;
};

}  // namespace sr
