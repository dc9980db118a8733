/*
 * Reads out what the physics step leaves in `run_` and enters or removes the wheel in the Bullet
 * world as it is enabled and disabled. Contact and rpm come straight from those raw figures; the
 * pose is put together on demand and kept in mutable fields, so even a const pose call writes to
 * the wheel. Before a step has left a pose, the wheel's own transform and settings stand in.
 */
#include "platform/physics/WheelCollider.h"

#include <cmath>
#include <cstring>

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
    // Rolling 0.5 rad in a 0.02 s step is 25 rad/s, about 239 rpm; a step_dt still at 0 gives 0
    // instead of a division by zero.
    return r.step_dt > 0 ? r.spin_step / r.step_dt * 60.0f / (2 * kPi) : 0;
}

void WheelCollider::get_world_pose(Vec3& position, Quat& rotation) const {
    ChassisTurn own;
    get_world_pose(position, rotation, own);
}

void WheelCollider::get_world_pose(Vec3& position, Quat& rotation, ChassisTurn& shared) const {
    const Run& r = *run_;
    if (r.has_pose) {
        // The cache key: nine basis floats, then steer and spin, compared bit for bit, so a change
        // in one of them rebuilds the rotation.
        float from[11];
        std::memcpy(from, r.pose_chassis, sizeof r.pose_chassis);
        from[9] = r.pose_steer;
        from[10] = r.pose_spin;
        if (!r.pose_built || std::memcmp(from, r.built_from, sizeof from) != 0) {
            if (!shared.valid ||
                std::memcmp(shared.basis, r.pose_chassis, sizeof r.pose_chassis) != 0) {
                const float* m = r.pose_chassis;
                btMatrix3x3 basis(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
                btQuaternion chassis;
                basis.getRotation(chassis);
                shared.rotation = from_bt(chassis);
                std::memcpy(shared.basis, r.pose_chassis, sizeof r.pose_chassis);
                shared.valid = true;
            }
            // Steering about the chassis' up, then rolling about the axle, in one product.
            if (r.pose_steer != r.built_steer) {
                const float steer = r.pose_steer * kDeg2Rad * 0.5f;
                r.steer_sin = std::sin(steer);
                r.steer_cos = std::cos(steer);
                r.built_steer = r.pose_steer;
            }
            const float spin = r.pose_spin * 0.5f;
            const float ss = r.steer_sin, cs = r.steer_cos;
            const float sp = std::sin(spin), cp = std::cos(spin);
            // Product of the steer quaternion (0, ss, 0, cs) and the roll quaternion (sp, 0, 0,
            // cp), written out by hand; without steering it leaves (sp, 0, 0, cp).
            const Quat wheel{cs * sp, ss * cp, -ss * sp, cs * cp};
            const Quat q = shared.rotation * wheel;
            const float inv = 1.0f / std::sqrt(q.dot(q));
            r.built_rotation = {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
            std::memcpy(r.built_from, from, sizeof from);
            r.pose_built = true;
        }
        position = r.pose_position;
        rotation = r.built_rotation;
        return;
    }
    // Not stepped yet: hanging at full travel below its anchor.
    position = transform().transform_point(center) - transform().up() * suspension_distance;
    rotation = transform().rotation() * Quat::angle_axis(drive->steer_angle, Vec3::up());
}

Rigidbody* WheelCollider::attached_rigidbody() const {
    if (run_->proxy) {
        run_->proxy->world->sync_structure();
        // With no home body, the search up the parents decides, as for a wheel without a proxy.
        if (run_->proxy->home) return run_->proxy->home->rb;
    }
    return game_object().get_component_in_parent<Rigidbody>();
}

}  // namespace sr
