/*
 * Runs a raycast car's step in place of Bullet's own. updateVehicle aims a ray for each wheel,
 * land_wheel writes the result into Bullet's wheel record and the WheelProxy, suspend turns the
 * contact into a spring and damper force, and friction uses that force as the load that limits
 * drive, brake and side impulses. The order matters, since each stage reads what the one before
 * left in m_wheelInfo. Slip is measured against the ground's own motion, and a ground body with
 * mass takes the opposite impulse.
 */
#include "platform/physics/TyreVehicle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "platform/physics/ColliderRay.h"
#include "platform/physics/PhysicsProxies.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

namespace {

// Share of a wheel's sideways slip taken out per step (Bullet's own figure): softer than a
// full stop, so four wheels together do not overshoot.
constexpr btScalar kSideDamping = 0.2f;
// Below this slip a locked wheel holds like a braked one (no chatter at a standstill).
constexpr btScalar kSlideSpeed = 0.5f;

// Default values, here only because the base constructor takes a tuning.
const btRaycastVehicle::btVehicleTuning kTuning;

PhysObject* object_of(const btCollisionObject* o) {
    // The user pointer is cast without a check, so a collision object that a wheel ray can hit
    // must carry a PhysObject or null.
    return o ? static_cast<PhysObject*>(o->getUserPointer()) : nullptr;
}

// The ground as something the wheel can push: a moving body, else null.
btRigidBody* pushable(const PhysObject* o) {
    // The kind is tested before the cast because static_cast would not notice an object that is no
    // rigid body.
    if (!o || o->kind != ObjectKind::Body) return nullptr;
    auto* b = static_cast<btRigidBody*>(o->object.get());
    // Static and kinematic bodies have zero inverse mass in Bullet, so they give null and take no
    // reaction.
    return b->getInvMass() > 0 ? b : nullptr;
}

}  // namespace

btVector3 slip_velocity(const btRigidBody& body, const PhysObject& ground, const btVector3& at) {
    // Bullet wants the point relative to the centre of mass, in world axes.
    btVector3 v = body.getVelocityInLocalPoint(at - body.getCenterOfMassPosition());
    if (ground.kind != ObjectKind::Static || ground.moving) v -= object_point_velocity(ground, at);
    return v;
}

btVector3 object_point_velocity(const PhysObject& o, const btVector3& point) {
    if (o.kind == ObjectKind::Body) {
        const auto* b = static_cast<const btRigidBody*>(o.object.get());
        return b->getVelocityInLocalPoint(point - b->getCenterOfMassPosition());
    }
    // The turn adds to the linear part: at 2 rad/s about y, a point 3 m out from the axis gains 6
    // m/s.
    if (o.moving)
        return o.linear + o.angular.cross(point - o.object->getWorldTransform().getOrigin());
    return {0, 0, 0};
}

// The base gets a null raycaster, which works because updateVehicle is overridden and the wheels
// cast ColliderRays. Bullet's own rayCast must not be called on this vehicle.
TyreVehicle::TyreVehicle(btCollisionWorld& world, BodyProxy& chassis)
    : btRaycastVehicle(kTuning, chassis.body(), nullptr), world_(world), chassis_(chassis) {
    // Right is x, up is y and ahead is z. friction reads the basis columns in the same order, so
    // the two must change together.
    setCoordinateSystem(0, 1, 2);
}

void TyreVehicle::aim_wheel(int k, btVector3& from, btVector3& to) {
    btWheelInfo& wi = m_wheelInfo[k];
    btWheelInfo::RaycastInfo& ray_info = wi.m_raycastInfo;
    // Besides placing the hard point and direction, this call clears m_isInContact. land_wheel
    // relies on that: it sets the flag on a hit but does not clear it on a miss.
    updateWheelTransformsWS(wi, false);
    // The ray ends at the tyre's lowest point with the spring at rest length: rest 0.3 and radius
    // 0.35 give 0.65.
    btScalar reach = rest_length(wi) + wi.m_wheelsRadius;
    from = ray_info.m_hardPointWS;
    to = from + ray_info.m_wheelDirectionWS * reach;
}

void TyreVehicle::cast_wheel(int k) {
    btVector3 from, to;
    aim_wheel(k, from, to);
    ColliderRay ray(from, to, chassis_.wheels[static_cast<std::size_t>(k)]->layer_mask, false,
                    &chassis_);
    ray.cast(world_);
    land_wheel(k, ray);
}

// Needs the ray that aim_wheel has just set up for the same wheel: the hit fraction is scaled by
// the same reach, and the contact flag must already be cleared.
void TyreVehicle::land_wheel(int k, const ColliderRay& ray) {
    btWheelInfo& wi = m_wheelInfo[k];
    WheelProxy& wp = *chassis_.wheels[static_cast<std::size_t>(k)];
    btWheelInfo::RaycastInfo& ray_info = wi.m_raycastInfo;
    btScalar reach = rest_length(wi) + wi.m_wheelsRadius;
    wp.ground = ray.hit_collider();
    wp.ground_object = wp.ground ? object_of(ray.hit_object()) : nullptr;
    ray_info.m_groundObject = nullptr;
    // A hit without a PhysObject counts as a miss, so ground and ground_object are either both set
    // or both null.
    if (!wp.ground_object) {
        wp.ground = nullptr;
        // In the air the wheel hangs at rest length with neutral values, so nothing of its last
        // contact carries over.
        ray_info.m_contactPointWS = ray.to();
        ray_info.m_suspensionLength = rest_length(wi);
        ray_info.m_contactNormalWS = -ray_info.m_wheelDirectionWS;
        wi.m_suspensionRelativeVelocity = 0;
        wi.m_clippedInvContactDotSuspension = 1;
        return;
    }
    ray_info.m_isInContact = true;
    ray_info.m_contactNormalWS = ray.normal();
    ray_info.m_contactPointWS = ray.point();
    btScalar rest = rest_length(wi);
    btScalar travel = wi.m_maxSuspensionTravelCm * btScalar(0.01);
    // With a reach of 0.65 and a radius of 0.35, a hit at fraction 0.8 gives 0.52 - 0.35 = 0.17.
    ray_info.m_suspensionLength =
        std::clamp(ray.fraction() * reach - wi.m_wheelsRadius, rest - travel, rest + travel);
    btScalar along = ray_info.m_contactNormalWS.dot(ray_info.m_wheelDirectionWS);
    const btRigidBody* body = getRigidBody();
    btVector3 v = slip_velocity(*body, *wp.ground_object, ray_info.m_contactPointWS);
    // along is -1 on ground square to the suspension and nears 0 as the ground turns parallel to
    // it. The reciprocal makes up for the slant (-0.5 gives 2) and stops at 10, or a near-vertical
    // face would give an enormous force.
    if (along >= btScalar(-0.1)) {
        wi.m_suspensionRelativeVelocity = 0;
        wi.m_clippedInvContactDotSuspension = 10;
    } else {
        btScalar inv = -1 / along;
        wi.m_suspensionRelativeVelocity = ray_info.m_contactNormalWS.dot(v) * inv;
        wi.m_clippedInvContactDotSuspension = inv;
    }
}

void TyreVehicle::updateVehicle(btScalar dt) {
    btRigidBody* body = getRigidBody();
    const int n = getNumWheels();
    // The wheels' rays look through the world together.
    constexpr int kTogether = 8;
    // Up to eight rays are aimed first and go through the broadphase in one call. With more wheels
    // each casts alone, and both ways end in land_wheel.
    if (n <= kTogether) {
        // Room for the rays, made only for the wheels there are (no clearing of it all).
        alignas(ColliderRay) unsigned char room[kTogether][sizeof(ColliderRay)];
        ColliderRay* aimed[kTogether] = {};
        for (int k = 0; k < n; ++k) {
            btVector3 from, to;
            aim_wheel(k, from, to);
            // Built in raw storage, so each ray needs the explicit destructor call after it has
            // landed.
            aimed[k] = new (room[k]) ColliderRay(
                from, to, chassis_.wheels[static_cast<std::size_t>(k)]->layer_mask, false,
                &chassis_);
        }
        ColliderRay::cast_together(*world_.getBroadphase(), aimed, n);
        for (int k = 0; k < n; ++k) {
            land_wheel(k, *aimed[k]);
            aimed[k]->~ColliderRay();
        }
    } else {
        for (int k = 0; k < n; ++k) cast_wheel(k);
    }
    // Every spring force is settled before the first impulse, so one wheel's push cannot alter
    // another's damping within the step.
    suspend();
    for (int k = 0; k < n; ++k) {
        btWheelInfo& wi = m_wheelInfo[k];
        if (!wi.m_raycastInfo.m_isInContact) continue;
        btScalar force = std::min(wi.m_wheelsSuspensionForce, wi.m_maxSuspensionForce);
        btVector3 impulse = wi.m_raycastInfo.m_contactNormalWS * (force * dt);
        const btVector3& at = wi.m_raycastInfo.m_contactPointWS;
        body->applyImpulse(impulse, at - body->getCenterOfMassPosition());
        if (btRigidBody* ground =
                pushable(chassis_.wheels[static_cast<std::size_t>(k)]->ground_object)) {
            ground->applyImpulse(-impulse, at - ground->getCenterOfMassPosition());
            ground->activate();
        }
    }
    // applyImpulse changes velocities at once, so friction sees the slip that remains after the
    // suspension has pushed.
    friction(dt);
}

void TyreVehicle::suspend() {
    // Stiffness and damping are scaled by the chassis mass, so the same settings suit a heavier
    // body. The chassis must have a non-zero inverse mass here.
    const btScalar mass = 1 / getRigidBody()->getInvMass();
    for (int k = 0; k < getNumWheels(); ++k) {
        btWheelInfo& wi = m_wheelInfo[k];
        if (!wi.m_raycastInfo.m_isInContact) {
            wi.m_wheelsSuspensionForce = 0;
            continue;
        }
        const WheelCollider* w = chassis_.wheels[static_cast<std::size_t>(k)]->wheel;
        const btScalar travel = rest_length(wi);
        // How far the spring is pushed in: a rest length of 0.3 and a current length of 0.17 give
        // 0.13.
        const btScalar in = travel - wi.m_raycastInfo.m_suspensionLength;
        btScalar force = wi.m_suspensionStiffness * mass * in;
        // Negative while the wheel is pushed in.
        const btScalar rate = wi.m_suspensionRelativeVelocity;
        btScalar damping = wi.m_wheelsDampingCompression * mass * rate;
        if (w) {
            const btScalar zone = travel * kBumpZone;
            if (w->bump_stop > 0 && in > travel - zone) {
                // With a rest length of 0.4 the zone is the last 0.1. Pushed in by 0.35, the depth
                // is 0.5 and a quarter of bump_stop is added.
                const btScalar depth = (in - (travel - zone)) / zone;
                // Rubber: it gives back a third of what it took, or it throws a car set down on it.
                force += w->bump_stop * depth * depth * (rate >= 0 ? btScalar(0.33) : 1);
            }
            // Past the knee, the damper's rate is a share of its own: less going in, more
            // coming back out.
            const btScalar knee = w->damper_knee, speed = std::fabs(rate);
            if (knee > 0 && speed > knee) {
                // With a knee of 0.5 and damper_fast of 0.4, a rate of -1.5 is damped as if it
                // were -(0.5 + 0.4 × 1) = -0.9.
                const btScalar share = rate < 0 ? w->damper_fast : w->damper_rebound;
                damping = wi.m_wheelsDampingCompression * mass *
                          std::copysign(knee + share * (speed - knee), rate);
            }
        }
        // The rate is negative going in, so subtracting the damping adds force on the way in and
        // removes it on the way out.
        force = force * wi.m_clippedInvContactDotSuspension - damping;
        // The ground can push a wheel up but never pull it down.
        wi.m_wheelsSuspensionForce = std::max(btScalar(0), force);
    }
}

void TyreVehicle::friction(btScalar dt) {
    btRigidBody* body = getRigidBody();
    const btMatrix3x3& basis = body->getCenterOfMassTransform().getBasis();
    const btVector3 right = basis.getColumn(0), up = basis.getColumn(1), ahead = basis.getColumn(2);
    const int n = getNumWheels();
    int on_ground = 0;
    for (int k = 0; k < n; ++k)
        if (m_wheelInfo[k].m_raycastInfo.m_isInContact) ++on_ground;

    // Every impulse is worked out from the velocities before any is applied.
    constexpr int kMaxWheels = 16;
    btScalar along[kMaxWheels], across[kMaxWheels], roll[kMaxWheels];
    btVector3 forwards[kMaxWheels], sides[kMaxWheels];  // along the ground
    bool locks[kMaxWheels], slides[kMaxWheels];
    const int count = std::min(n, kMaxWheels);
    for (int k = 0; k < count; ++k) {
        btWheelInfo& wi = m_wheelInfo[k];
        wi.m_skidInfo = 1;
        // Zeroed first, so a wheel skipped below ends up with no impulse.
        along[k] = across[k] = roll[k] = 0;
        locks[k] = slides[k] = false;
        if (!wi.m_raycastInfo.m_isInContact) continue;
        const WheelProxy& wp = *chassis_.wheels[static_cast<std::size_t>(k)];
        btScalar c = wp.steer_cos, s = wp.steer_sin;
        // A positive sine swings the rolling direction towards the chassis's right.
        const btVector3 steered_side = right * c - ahead * s;

        const btVector3& normal = wi.m_raycastInfo.m_contactNormalWS;
        const btVector3& at = wi.m_raycastInfo.m_contactPointWS;
        // Only the part of the axle direction lying in the ground plane counts, so tyre forces
        // never push into or off the surface.
        btVector3 side = steered_side - normal * normal.dot(steered_side);
        if (side.length2() < SIMD_EPSILON) continue;  // standing on a wall
        side.normalize();
        btVector3 forward = side.cross(normal);
        forwards[k] = forward;
        sides[k] = side;

        btRigidBody* ground = pushable(wp.ground_object);
        btVector3 v = slip_velocity(*body, *wp.ground_object, at);
        btScalar vf = forward.dot(v), vs = side.dot(v);
        roll[k] = vf;

        btScalar load =
            std::max(btScalar(0), std::min(wi.m_wheelsSuspensionForce, wi.m_maxSuspensionForce));
        // Grip times load is a force; dt makes it an impulse, the unit of jf and js.
        btScalar limit = wp.grip * load * dt;
        btScalar denom_f = body->computeImpulseDenominator(at, forward);
        btScalar denom_s = body->computeImpulseDenominator(at, side);
        // A ground body gives way too, so a smaller impulse removes the same slip. Without its
        // share the tyre would overcorrect on light bodies.
        if (ground) {
            denom_f += ground->computeImpulseDenominator(at, forward);
            denom_s += ground->computeImpulseDenominator(at, side);
        }
        btScalar jf, js;
        const float anti_lock = wp.wheel ? wp.wheel->drive->anti_lock : 0;
        const bool held = anti_lock > 0;
        bool locked = !held && wp.brake_force > 0 && wp.brake_force > wp.grip * load;
        btScalar slip = std::sqrt(vf * vf + vs * vs);
        if (locked && slip > kSlideSpeed) {
            // A locked tyre slides: its friction opposes the whole slip.
            jf = -vf / slip * limit;
            js = -vs / slip * limit;
            wi.m_skidInfo = 0;
            slides[k] = true;
        } else {
            js = -kSideDamping * vs / denom_s;
            if (wp.brake_force > 0) {
                // The impulse that would stop this contact alone is split between the grounded
                // wheels, a quarter each for four. The clamp below lets a weak brake give less,
                // but no brake gives more than the stop.
                btScalar stop = -vf / (denom_f * btScalar(on_ground));
                btScalar most = wp.brake_force * dt;
                if (held) {
                    // An anti-lock brake leaves the tyre what it needs to hold its line.
                    btScalar side = std::min(std::fabs(js), limit);
                    // With a limit of 5 and a side impulse of 3, 4 is left along the wheel. An
                    // anti_lock of 0.9 allows 3.6 of it, and the two together make about 4.7,
                    // still inside the circle.
                    btScalar left = std::sqrt(std::max(btScalar(0), limit * limit - side * side));
                    most = std::min(most, std::min(anti_lock, 1.0f) * left);
                }
                jf = std::clamp(stop, -most, most);
            } else {
                jf = wp.drive_force * dt;
            }
            btScalar wanted = std::sqrt(jf * jf + js * js);
            if (wanted > limit) {
                // Wanting 6 along and 8 across makes 10; against a limit of 5 both are halved to 3
                // and 4, so the direction stays and m_skidInfo becomes 0.5.
                btScalar keep = wanted > 0 ? limit / wanted : 0;
                jf *= keep;
                js *= keep;
                wi.m_skidInfo = keep;
            }
        }
        // Set even when the wheel is too slow to slide, so a locked wheel stops turning at any
        // speed.
        locks[k] = locked;
        along[k] = jf;
        across[k] = js;
    }

    for (int k = 0; k < count; ++k) {
        btWheelInfo& wi = m_wheelInfo[k];
        if (!wi.m_raycastInfo.m_isInContact) {
            wi.m_deltaRotation *= btScalar(0.99);  // a free wheel spins down
            wi.m_rotation += wi.m_deltaRotation;
            continue;
        }
        // Radians this step: 10 m/s for 0.02 s on a 0.4 m wheel turns it 0.5.
        wi.m_deltaRotation = locks[k] ? 0 : roll[k] * dt / wi.m_wheelsRadius;
        wi.m_rotation += wi.m_deltaRotation;
        // This also catches wheels skipped as standing on a wall, whose directions were never
        // filled in.
        if (along[k] == 0 && across[k] == 0) continue;
        const btVector3& at = wi.m_raycastInfo.m_contactPointWS;
        btVector3 rel = at - body->getCenterOfMassPosition();
        btVector3 push_f = forwards[k] * along[k];
        btVector3 push_s = sides[k] * across[k];
        body->applyImpulse(push_f, rel);
        // A rolling tyre's side force is applied nearer the centre of mass than the ground:
        // less body roll. A sliding tyre's one force opposes the slip at the ground; split
        // and raised, its parts would turn the body.
        if (slides[k])
            body->applyImpulse(push_s, rel);
        else
            body->applyImpulse(push_s, rel - up * (up.dot(rel) * (1 - kRollInfluence)));
        if (btRigidBody* ground =
                pushable(chassis_.wheels[static_cast<std::size_t>(k)]->ground_object)) {
            ground->applyImpulse(-(push_f + push_s), at - ground->getCenterOfMassPosition());
            ground->activate();
        }
    }
}

}  // namespace sr
