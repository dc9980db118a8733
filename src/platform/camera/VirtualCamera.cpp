/*
 * Works out a camera pose from the follow and look-at targets at most once a frame and caches it
 * in run_. The previous pose kept there is where damping starts, so a cleared has_pose means a
 * jump straight to the targets. Noise goes on last and only into the returned state, so the shake
 * never feeds back into the next frame's damping. Enabling clears the old pose before the camera
 * joins the registry, and disabling takes it out.
 */
#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/CameraNoise.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

CameraNoise* VirtualCamera::noise() const {
    return get_component<CameraNoise>();
}

CameraNoise& VirtualCamera::require_noise() const {
    CameraNoise* n = noise();
    if (!n) throw ContentFault("virtual camera " + name() + " has no noise stage");
    return *n;
}

const CameraState& VirtualCamera::state() {
    Run& r = *run_;
    const TimeState& time = world().time();
    // Testing has_pose too lets a snap() later in the same frame force a new pose.
    if (r.frame == time.frame_count && r.has_pose) return r.state;
    float dt = r.has_pose ? time.delta_time : 0.0f;
    r.frame = time.frame_count;

    Transform& self = transform();
    Vec3 desired = self.position();
    if (Transform* f = follow.get()) {
        Quat turn;
        switch (binding) {
            case Binding::LockToTarget:
                turn = f->rotation();
                break;
            case Binding::LockToTargetWithWorldUp:
                // Yaw only: the offset swings round with the target but stays level when it
                // pitches or rolls.
                turn = Quat::euler(0, f->euler_angles().y, 0);
                break;
            case Binding::World:
                break;
        }
        desired = f->position() + turn * follow_offset;
    }
    Vec3 position = desired;
    // Exponential smoothing, independent of frame rate: with damping 0.15 and dt 0.03 it closes 1
    // - exp(-0.2), about 18% of the gap.
    if (r.has_pose && follow && position_damping > 0)
        position = lerp_unclamped(r.position, desired, 1.0f - std::exp(-dt / position_damping));

    Quat rotation = self.rotation();
    if (Transform* l = look_at.get()) {
        // Aims from the damped position, where the camera really is this frame.
        Vec3 dir = l->position() + look_at_offset - position;
        // A target at the camera's own position gives no direction, so the object's rotation
        // stands.
        if (dir.sqr_length() > 1e-8f) rotation = Quat::look_rotation(dir);
        if (r.has_pose && rotation_damping > 0)
            rotation = slerp(r.rotation, rotation, 1.0f - std::exp(-dt / rotation_damping));
    }
    if (follow || look_at) self.set_position_and_rotation(position, rotation);
    r.position = position;
    r.rotation = rotation;
    r.has_pose = true;

    r.state.position = position;
    r.state.rotation = rotation;
    r.state.field_of_view = field_of_view;
    if (CameraNoise* n = noise(); n && n->is_active_and_enabled()) {
        n->advance(dt);
        r.state.position = position + rotation * n->position_offset();
        r.state.rotation = (rotation * Quat::euler(n->rotation_offset())).normalized();
    }
    return r.state;
}

void VirtualCamera::on_enable() {
    snap();
    CameraRegistry::of(world()).add(*this);
}

void VirtualCamera::on_disable() {
    CameraRegistry::of(world()).remove(*this);
}

}  // namespace sr
