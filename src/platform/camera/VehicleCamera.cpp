#include "platform/camera/VehicleCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace sr {

namespace {
// Fraction of the way to go this frame for an exponential follow at `rate` per second.
float follow(float rate, float dt) {
    return rate <= 0 ? 1 : 1 - std::exp(-rate * dt);
}
}  // namespace

VehicleCamera::VehicleCamera(const VehicleCamera& o)
    : Component(o),
      target(o.target),
      distance(o.distance),
      height(o.height),
      look_height(o.look_height),
      position_damping(o.position_damping),
      rotation_damping(o.rotation_damping),
      orbit_radius(o.orbit_radius),
      orbit_height(o.orbit_height),
      orbit_speed(o.orbit_speed),
      cinematic_(o.cinematic_) {}

void VehicleCamera::set_cinematic(bool on) {
    if (on == cinematic_) return;
    cinematic_ = on;
    if (on) {
        // Start the orbit from where the camera stands.
        if (Transform* t = target.get()) {
            Vec3 off = transform().position() - t->position();
            orbit_angle_ = std::atan2(-off.x, -off.z) * kRad2Deg;
        }
    }
}

void VehicleCamera::snap() {
    placed_ = false;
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
    if (ahead.sqr_length() < 1e-6f) {
        ahead = transform().forward();
        ahead.y = 0;
    }
    ahead = ahead.sqr_length() < 1e-6f ? Vec3::forward() : ahead.normalized();
    Vec3 desired = tp - ahead * distance + Vec3::up() * height;
    Vec3 look = tp + Vec3::up() * look_height;
    Transform& me = transform();
    if (!placed_) {
        me.set_position(desired);
        me.look_at(look);
        placed_ = true;
        return;
    }
    Vec3 pos = lerp(me.position(), desired, follow(position_damping, dt));
    Vec3 dir = look - pos;
    Quat want = dir.sqr_length() > 1e-8f ? Quat::look_rotation(dir) : me.rotation();
    me.set_position_and_rotation(pos, slerp(me.rotation(), want, follow(rotation_damping, dt)));
}

void VehicleCamera::orbit(float dt) {
    Transform& t = *target;
    orbit_angle_ = repeat_degrees(orbit_angle_ + orbit_speed * dt);
    Vec3 offset = Quat::angle_axis(orbit_angle_, Vec3::up()) * Vec3{0, 0, -orbit_radius};
    Vec3 tp = t.position();
    Vec3 desired = tp + offset + Vec3::up() * orbit_height;
    Transform& me = transform();
    Vec3 pos = placed_ ? lerp(me.position(), desired, follow(position_damping, dt)) : desired;
    placed_ = true;
    Vec3 dir = tp + Vec3::up() * look_height - pos;
    me.set_position_and_rotation(
        pos, dir.sqr_length() > 1e-8f ? Quat::look_rotation(dir) : me.rotation());
}

}  // namespace sr
