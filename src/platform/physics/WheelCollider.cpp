#include "platform/physics/WheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

WheelCollider::WheelCollider(const WheelCollider& o)
    : Component(o),
      center(o.center),
      radius(o.radius),
      suspension_distance(o.suspension_distance),
      spring(o.spring),
      damper(o.damper),
      mass(o.mass),
      friction(o.friction),
      layer_mask(o.layer_mask) {}

WheelCollider::~WheelCollider() {
    if (proxy_) proxy_->world->remove_wheel(*this);
}

void WheelCollider::on_enable() {
    world().service_or_add<PhysicsWorld>().bullet().add_wheel(*this);
}

void WheelCollider::on_disable() {
    if (proxy_) proxy_->world->remove_wheel(*this);
}

bool WheelCollider::get_ground_hit(WheelHit& hit) const {
    hit = hit_;
    return grounded_;
}

void WheelCollider::get_world_pose(Vec3& position, Quat& rotation) const {
    if (has_pose_) {
        position = pose_position_;
        rotation = (pose_chassis_ * Quat::angle_axis(pose_steer_, Vec3::up()) *
                    Quat::angle_axis(pose_spin_ / kDeg2Rad, Vec3::right()))
                       .normalized();
        return;
    }
    // Not stepped yet: hanging at full travel below its anchor.
    position = transform().transform_point(center) - transform().up() * suspension_distance;
    rotation = transform().rotation() * Quat::angle_axis(steer_angle, Vec3::up());
}

Rigidbody* WheelCollider::attached_rigidbody() const {
    if (proxy_) {
        proxy_->world->sync_structure();
        if (proxy_->home) return proxy_->home->rb;
    }
    return game_object().get_component_in_parent<Rigidbody>();
}

}  // namespace sr
