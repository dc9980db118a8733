/*
 * Connects a wheel component to the physics world and turns the raw figures kept in run_ into a
 * contact, rpm and pose. Enabling adds the wheel to the Bullet world; disabling or destroying it
 * removes it again if it still has a proxy.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

WheelCollider::~WheelCollider() {
    if (run_->proxy) run_->proxy->world->remove_wheel(*this);
}

void WheelCollider::on_enable() {
    world().service_or_add<PhysicsWorld>().bullet().add_wheel(*this);
}

void WheelCollider::on_disable() {
    if (run_->proxy) run_->proxy->world->remove_wheel(*this);
}

bool WheelCollider::get_ground_hit(WheelHit& hit) const {
    hit = run_->hit;
    return run_->grounded;
}

float WheelCollider::rpm() const {
    const Run& r = *run_;
    // Rolling 0.2 rad in a 0.02 s step is 10 rad/s, about 95.5 rpm. A step time of 0 gives 0
    // instead of a division by zero.
    return r.step_dt > 0 ? r.spin_step / r.step_dt * 60.0f / (2 * kPi) : 0;
}

void WheelCollider::get_world_pose(Vec3& position, Quat& rotation) const {
    if (run_->has_pose) {
        const float* m = run_->pose_chassis;
        btMatrix3x3 basis(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
        btQuaternion chassis;
        basis.getRotation(chassis);
        position = run_->pose_position;
        // The order matters: the wheel spins about its axle, is then steered about the up axis,
        // and last follows the chassis.
        rotation = (from_bt(chassis) * Quat::angle_axis(run_->pose_steer, Vec3::up()) *
                    Quat::angle_axis(run_->pose_spin / kDeg2Rad, Vec3::right()))
                       .normalized();
        return;
    }
    // Not stepped yet: hanging at full travel below its anchor.
    position = transform().transform_point(center) - transform().up() * suspension_distance;
    rotation = transform().rotation() * Quat::angle_axis(drive->steer_angle, Vec3::up());
}

Rigidbody* WheelCollider::attached_rigidbody() const {
    if (run_->proxy) {
        run_->proxy->world->sync_structure();
        if (run_->proxy->home) return run_->proxy->home->rb;
    }
    return game_object().get_component_in_parent<Rigidbody>();
}

}  // namespace sr
