/*
 * Works out a virtual camera's pose in stages and caches it for the frame: the wanted place from
 * the follow target, spring or lag smoothing, the pull away from colliders, the aim, and last the
 * noise. Run carries the smoothed pose and spring state between frames; with has_pose cleared, the
 * next pose is taken without smoothing. Enabling snaps and registers the camera, and disabling
 * unregisters it.
 */
#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/CameraNoise.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

namespace {
constexpr float kJump = 10;         // m a target moves at once beyond its speed: a teleport
constexpr float kMostAccel = 30;    // m/s² of the target's acceleration the spring feels
constexpr float kClearance = 0.3f;  // m kept from what the ray meets
constexpr float kNearest = 0.5f;    // m from the look-at point, at the closest
}  // namespace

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
    // Repeat calls in a frame must not advance damping or noise again. After snap() the pose is
    // worked out anew even in the same frame.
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
                turn = Quat::euler(0, f->euler_angles().y, 0);
                break;
            case Binding::World:
                break;
        }
        desired = f->position() + turn * follow_offset;
    }
    Vec3 position = desired;
    float fov = field_of_view;
    if (Transform* f = follow.get(); f && follow_frequency > 0) {
        position = f->position() + spring_follow(*f, desired - f->position(), dt);
        // spring_follow() has just refreshed target_velocity, so this is the current speed. With
        // speed_field_of_view at 8, 25 m/s adds 4 degrees and anything from 50 m/s up adds 8.
        fov += speed_field_of_view * std::min(1.0f, r.target_velocity.length() / 50);
    } else if (r.has_pose && follow && position_damping > 0) {
        position = lerp_unclamped(r.position, desired, 1.0f - std::exp(-dt / position_damping));
    }
    if (Transform* f = follow.get(); f && keep_clear)
        position = clear_of_colliders(*f, f->position() + look_at_offset, position);

    Quat rotation = self.rotation();
    if (Transform* l = look_at.get()) {
        // Aimed from the position after the collider pull, so the view still centres on the
        // look-at point when the camera was drawn in.
        Vec3 dir = l->position() + look_at_offset - position;
        if (dir.sqr_length() > 1e-8f) rotation = Quat::look_rotation(dir);
        if (r.has_pose && rotation_damping > 0)
            rotation = slerp(r.rotation, rotation, 1.0f - std::exp(-dt / rotation_damping));
    }
    if (follow || look_at) self.set_position_and_rotation(position, rotation);
    // Stored before the noise is added, so the shake never feeds into the next frame's damping.
    // The lag resumes from this pulled-in position, while the spring keeps its own offset.
    r.position = position;
    r.rotation = rotation;
    r.has_pose = true;

    r.state.position = position;
    r.state.rotation = rotation;
    r.state.field_of_view = fov;
    if (CameraNoise* n = noise(); n && n->is_active_and_enabled()) {
        n->advance(dt);
        r.state.position = position + rotation * n->position_offset();
        r.state.rotation = (rotation * Quat::euler(n->rotation_offset())).normalized();
    }
    return r.state;
}

Vec3 VirtualCamera::spring_follow(Transform& target, Vec3 wanted, float dt) {
    Run& r = *run_;
    const Vec3 at = target.position();
    Vec3 ahead = target.forward();
    ahead.y = 0;
    ahead = ahead.sqr_length() > 1e-6f ? ahead.normalized() : r.target_ahead;
    const Rigidbody* body = target.game_object().get_component<Rigidbody>();
    const Vec3 velocity =
        body ? body->velocity() : (dt > 0 ? (at - r.target_at) / dt : r.target_velocity);
    // A body at 50 m/s over 0.02 s may move 10 + 1 = 11 m before it counts as a jump. A negative
    // dot means the heading swung more than 90 degrees since the last call.
    const bool jumped = (at - r.target_at).length() > kJump + velocity.length() * dt ||
                        ahead.dot(r.target_ahead) < 0;
    if (!r.has_pose || jumped) {
        r.offset = wanted;
        r.offset_rate = {};
    } else if (dt > 0) {
        // The target's acceleration, at most a few g, pushes the camera the other way.
        Vec3 accel = (velocity - r.target_velocity) / dt;
        if (accel.length() > kMostAccel) accel = accel.normalized() * kMostAccel;
        const float w = follow_frequency;
        // A damping term of 2w is critical for a stiffness of w². Under steady acceleration the
        // offset rests accel / w² from the wanted one: 10 m/s² at w = 5 gives 0.4 m.
        const Vec3 pull = (wanted - r.offset) * (w * w) - r.offset_rate * (2 * w) - accel;
        r.offset_rate = r.offset_rate + pull * dt;
        r.offset = r.offset + r.offset_rate * dt;
    }
    r.target_at = at;
    r.target_velocity = velocity;
    r.target_ahead = ahead;
    return r.offset;
}

Vec3 VirtualCamera::clear_of_colliders(const Transform& target, Vec3 from, Vec3 position) const {
    Vec3 to = position - from;
    const float reach = to.length();
    if (reach < 1e-3f) return position;
    const Vec3 dir = to / reach;
    const Rigidbody* own = target.game_object().get_component<Rigidbody>();
    Vec3 origin = from;
    float travelled = 0;
    // A hit on the follow target's own body restarts the ray 0.01 m further on, for at most four
    // casts. travelled counts from the look-at point, so another collider met at 3 m puts the
    // camera at 2.7 m.
    for (int tries = 0; tries < 4; ++tries) {
        RaycastHit hit;
        if (!Physics::raycast({.origin = origin,
                               .direction = dir,
                               .max_distance = reach - travelled,
                               .hit_triggers = false},
                              hit))
            return position;
        travelled += hit.distance;
        if (!own || hit.rigidbody.get() != own)
            return from + dir * std::max(kNearest, travelled - kClearance);
        travelled += 0.01f;  // through the target's own body and on
        origin = from + dir * travelled;
    }
    return position;
}

void VirtualCamera::on_enable() {
    // Without this, a camera enabled again would ease in from the pose it held when it was
    // disabled.
    snap();
    CameraRegistry::of(world()).add(*this);
}

void VirtualCamera::on_disable() {
    CameraRegistry::of(world()).remove(*this);
}

}  // namespace sr
