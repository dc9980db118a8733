/*
 * Follows a vehicle in one of two modes: chase stays behind its heading, and orbit circles it.
 * late_update picks the mode, and both share the placed flag, which decides between jumping to the
 * wanted spot and easing there.
 */
#include "platform/camera/VehicleCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace sr {

namespace {
// Fraction of the way to go this frame for an exponential follow at `rate` per second.
float follow(float rate, float dt) {
    // At rate 5 and a 0.1 second frame this is about 0.39; a rate of 0 or less jumps the whole
    // way.
    return rate <= 0 ? 1 : 1 - std::exp(-rate * dt);
}
}  // namespace

void VehicleCamera::set_cinematic(bool on) {
    if (on == cinematic_) return;
    cinematic_ = on;
    if (on) {
        // Start the orbit from where the camera stands.
        if (Transform* t = target.get()) {
            Vec3 off = transform().position() - t->position();
            // The inverse of the offset built in orbit: a camera straight behind on -z gives angle
            // 0.
            run_->orbit_angle = std::atan2(-off.x, -off.z) * kRad2Deg;
        }
    }
}

void VehicleCamera::snap() {
    // Takes effect at the next late_update that has a target.
    run_->placed = false;
}

void VehicleCamera::late_update() {
    if (!target) return;
    float dt = Time::delta_time();
    if (cinematic_)
        orbit(dt);
    else
        chase(dt);
}

void VehicleCamera::chase(float dt) {
    Transform& t = *target;
    Vec3 tp = t.position();
    // Behind the target's heading, ignoring its pitch and roll (a flip does not flip the view).
    Vec3 ahead = t.forward();
    ahead.y = 0;
    // A target pointing straight up or down has no flat heading, so the camera's own is used, and
    // world forward if that is vertical too.
    if (ahead.sqr_length() < 1e-6f) {
        ahead = transform().forward();
        ahead.y = 0;
    }
    ahead = ahead.sqr_length() < 1e-6f ? Vec3::forward() : ahead.normalized();
    Vec3 desired = tp - ahead * distance + Vec3::up() * height;
    Vec3 look = tp + Vec3::up() * look_height;
    Transform& me = transform();
    if (!run_->placed) {
        me.set_position(desired);
        me.look_at(look);
        run_->placed = true;
        return;
    }
    Vec3 pos = lerp(me.position(), desired, follow(position_damping, dt));
    // Aimed from the eased position rather than the desired one, so the view is right for where
    // the camera really is.
    Vec3 dir = look - pos;
    Quat want = dir.sqr_length() > 1e-8f ? Quat::look_rotation(dir) : me.rotation();
    me.set_position_and_rotation(pos, slerp(me.rotation(), want, follow(rotation_damping, dt)));
}

void VehicleCamera::orbit(float dt) {
    Transform& t = *target;
    run_->orbit_angle = repeat_degrees(run_->orbit_angle + orbit_speed * dt);
    Vec3 offset = Quat::angle_axis(run_->orbit_angle, Vec3::up()) * Vec3{0, 0, -orbit_radius};
    Vec3 tp = t.position();
    Vec3 desired = tp + offset + Vec3::up() * orbit_height;
    Transform& me = transform();
    // The orbit angle moves on at full speed while the position eases after it.
    Vec3 pos = run_->placed ? lerp(me.position(), desired, follow(position_damping, dt)) : desired;
    run_->placed = true;
    Vec3 dir = tp + Vec3::up() * look_height - pos;
    me.set_position_and_rotation(
        pos, dir.sqr_length() > 1e-8f ? Quat::look_rotation(dir) : me.rotation());
}

}  // namespace sr
