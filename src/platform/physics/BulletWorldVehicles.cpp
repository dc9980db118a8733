// Vehicles: the wheels of a body as a TyreVehicle, set up before each step and read after.

#include "platform/physics/BulletWorld.h"

#include "platform/physics/BulletWorldDetail.h"

#include <cstring>

namespace sr {

using namespace bw;

namespace {

// Equal to the bit (a cached result stays exactly what the inputs would give again).
template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// --- vehicles -----------------------------------------------------------------------------

void BulletWorld::detach_wheel(WheelProxy& wp) {
    if (wp.home) {
        erase_value(wp.home->wheels, &wp);
        wp.home->vehicle.reset();
        wp.home->vehicle_dirty = true;
        vehicles_dirty_ = true;
        structure_dirty_ = true;
    }
    wp.home = nullptr;
    wp.index = -1;
    wp.ground = nullptr;
    wp.ground_object = nullptr;
    WheelCollider& w = *wp.wheel;
    w.run_->grounded = false;
    w.run_->hit = WheelHit{};
    w.run_->spin_step = 0;
}

const std::vector<BodyProxy*>& BulletWorld::vehicle_bodies() {
    if (vehicles_dirty_) {
        vehicle_bodies_.clear();
        for (auto& bp : bodies_)
            if (bp->vehicle) vehicle_bodies_.push_back(bp.get());
        vehicles_dirty_ = false;
    }
    return vehicle_bodies_;
}

void BulletWorld::rebuild_vehicle(BodyProxy& p) {
    p.vehicle_dirty = false;
    p.vehicle.reset();
    vehicles_dirty_ = true;
    btRigidBody* b = p.body();
    if (!b) return;
    if (p.wheels.empty()) {
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        return;
    }
    btRaycastVehicle::btVehicleTuning tuning;
    p.vehicle = std::make_unique<TyreVehicle>(*dynamics_, p);
    p.vehicle->setCoordinateSystem(0, 1, 2);
    for (std::size_t i = 0; i < p.wheels.size(); ++i) {
        WheelProxy& wp = *p.wheels[i];
        const WheelCollider& w = *wp.wheel;
        // Connection point and the rest are refreshed before every step.
        p.vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            std::max(w.suspension_distance, 0.001f), std::max(w.radius, 0.01f),
                            tuning, true);
        wp.index = static_cast<int>(i);
        wp.tuned = false;
        wp.anchored = false;
    }
    b->forceActivationState(DISABLE_DEACTIVATION);
}

void BulletWorld::prepare_vehicle(BodyProxy& p, float dt) {
    TyreVehicle* v = p.vehicle.get();
    const Rigidbody& rb = *p.rb;
    float mass = std::max(rb.mass_, kMinMass);
    const Transform& t = *p.transform;
    const Vec3 body_scale = t.lossy_scale();
    for (std::size_t i = 0; i < p.wheels.size(); ++i) {
        WheelProxy& wp = *p.wheels[i];
        WheelCollider& w = *wp.wheel;
        WheelCollider::Drive& drive = *w.drive;
        if (!std::isfinite(drive.motor_torque) || !std::isfinite(drive.brake_torque) ||
            !std::isfinite(drive.steer_angle) || !std::isfinite(drive.grip_multiplier)) {
            report_fault(&w, "physics step", "NaN or infinite wheel torque, angle or grip refused");
            drive.motor_torque = drive.brake_torque = drive.steer_angle = 0;
            drive.grip_multiplier = 1;
        }
        int k = static_cast<int>(i);
        btWheelInfo& wi = v->wheel_info(k);
        // Where the wheel sits on the chassis, from local transforms only (no world poses to
        // work out for wheels the step has just moved). On a wheel that is a direct child of
        // the chassis it holds while the wheel transform's own version stands: its parent
        // cannot have changed either (the vehicle's build drops the anchor).
        const Transform& wt = *wp.transform;
        if (!wp.anchored || wt.own_version() != wp.anchor_version ||
            !same_bits(w.center, wp.anchor_center) ||
            !same_bits(body_scale, wp.anchor_body_scale)) {
            Quat unused;
            part_pose(wt, w.center, t, wp.anchor, unused);
            wp.anchored = wt.parent() == &t;
            wp.anchor_version = wt.own_version();
            wp.anchor_center = w.center;
            wp.anchor_body_scale = body_scale;
        }
        wi.m_chassisConnectionPointCS = to_bt(wp.anchor - p.com);
        float radius = std::max(0.01f, w.radius);
        // Suspension settings rarely change: Bullet's copy is only redone when they do.
        if (!wp.tuned || !same_bits(w.suspension_distance, wp.tuned_distance) ||
            !same_bits(w.radius, wp.tuned_radius) || !same_bits(w.spring, wp.tuned_spring) ||
            !same_bits(w.damper, wp.tuned_damper) || !same_bits(mass, wp.tuned_mass)) {
            float travel = std::max(0.001f, w.suspension_distance);
            wi.m_suspensionRestLength1 = travel;
            wi.m_maxSuspensionTravelCm = travel * 100;
            wi.m_wheelsRadius = radius;
            // Bullet's suspension constants are per unit of chassis mass.
            wi.m_suspensionStiffness = std::max(0.0f, w.spring) / mass;
            wi.m_wheelsDampingCompression = wi.m_wheelsDampingRelaxation =
                std::max(0.0f, w.damper) / mass;
            wi.m_maxSuspensionForce = BT_LARGE_FLOAT;
            wp.tuned_distance = w.suspension_distance;
            wp.tuned_radius = w.radius;
            wp.tuned_spring = w.spring;
            wp.tuned_damper = w.damper;
            wp.tuned_mass = mass;
        }
        if (!wp.tuned || !same_bits(drive.steer_angle, wp.tuned_steer)) {
            wi.m_steering = drive.steer_angle * kDeg2Rad;
            wp.steer_cos = std::cos(wi.m_steering);
            wp.steer_sin = std::sin(wi.m_steering);
            wp.tuned_steer = drive.steer_angle;
        }
        wp.tuned = true;
        wp.layer_mask = w.layer_mask;
        wp.grip = std::max(0.0f, w.friction * drive.grip_multiplier);
        wp.brake_force = std::max(0.0f, drive.brake_torque) / radius;
        wp.drive_force = drive.motor_torque / radius;
    }
    if (!rb.kinematic_) {
        v->updateVehicle(dt);
        return;
    }
    // A kinematic chassis has no mass for Bullet to push: feel for the ground only.
    for (int k = 0; k < v->getNumWheels(); ++k) {
        btWheelInfo& wi = v->wheel_info(k);
        v->cast_wheel(k);
        const WheelCollider& w = *p.wheels[static_cast<std::size_t>(k)]->wheel;
        float compression = rest_length(wi) - wi.m_raycastInfo.m_suspensionLength;
        wi.m_wheelsSuspensionForce =
            wi.m_raycastInfo.m_isInContact ? std::max(0.0f, w.spring * compression) : 0.0f;
        wi.m_deltaRotation = 0;
        wi.m_skidInfo = 1;
    }
}

void BulletWorld::read_wheels(BodyProxy& p, float dt) {
    TyreVehicle* v = p.vehicle.get();
    btRigidBody* b = p.body();
    const btMatrix3x3& basis = b->getWorldTransform().getBasis();
    const btVector3 right = basis.getColumn(0), ahead = basis.getColumn(2);
    for (std::size_t i = 0; i < p.wheels.size(); ++i) {
        WheelProxy& wp = *p.wheels[i];
        WheelCollider::Run& run = *wp.wheel->run_;
        int k = static_cast<int>(i);
        const btWheelInfo& wi = v->wheel_info(k);
        const btWheelInfo::RaycastInfo& ray = wi.m_raycastInfo;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) run.pose_chassis[r * 3 + c] = basis[r][c];
        bool contact = ray.m_isInContact && wp.ground;
        btScalar cs = wp.steer_cos, sn = wp.steer_sin;
        btVector3 side = right * cs - ahead * sn;
        // Filled in place: the collider's reference is only replaced when the ground changes.
        WheelHit& hit = run.hit;
        hit.forward_dir = from_bt(ahead * cs + right * sn);
        hit.sideways_dir = from_bt(side);
        if (contact) {
            const btVector3& at = ray.m_contactPointWS;
            hit.point = from_bt(at);
            hit.normal = from_bt(ray.m_contactNormalWS);
            hit.force = std::max(0.0f, static_cast<float>(wi.m_wheelsSuspensionForce));
            Collider* ground = wp.ground->collider;
            if (hit.collider.object() != ground) hit.collider = ground;
            hit.skid = clamp01(1 - wi.m_skidInfo);
            hit.sideways_slip = slip_velocity(*b, *wp.ground_object, at).dot(side);
        } else {
            hit.point = hit.normal = Vec3{};
            hit.force = 0;
            if (hit.collider.handle()) hit.collider.reset();
            hit.skid = 0;
            hit.sideways_slip = 0;
        }
        run.grounded = contact;
        run.spin_step = wi.m_deltaRotation;
        run.step_dt = dt;
        // The visual pose is put together only when asked for (get_world_pose).
        run.pose_position =
            from_bt(ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength);
        run.pose_steer = wp.wheel->drive->steer_angle;
        run.pose_spin = wi.m_rotation;
        run.has_pose = true;
    }
}

}  // namespace sr
