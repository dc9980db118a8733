#pragma once
// Bullet's raycast vehicle with our own wheel step. Each wheel casts its own ray (matched to
// its WheelProxy by index, with the wheel's layer mask, looking through the chassis and
// triggers), and its tyre force is limited by grip: the longitudinal (drive, brake) and
// lateral forces of a wheel together stay inside a friction circle of
// grip × suspension force. The wheel pushes back on the body it stands on and takes that
// body's motion into account, so a car loads a plank and rides a moving platform.
// Internal to platform/physics.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/ColliderRay.h"

namespace sr {

struct BodyProxy;
struct PhysObject;

class TyreVehicle : public btRaycastVehicle {
  public:
    TyreVehicle(btCollisionWorld& world, BodyProxy& chassis);

    void updateVehicle(btScalar dt) override;
    // Bullet's getWheelInfo, without the call into the library.
    btWheelInfo& wheel_info(int k) { return m_wheelInfo[k]; }
    // Casts wheel k's ray and fills in its contact (for a kinematic chassis, the only part
    // of the step it takes).
    void cast_wheel(int k);

    // Fraction of the side force's lever above the contact point that tips the body:
    // 1 is a real tyre, 0 no roll at all.
    static constexpr btScalar kRollInfluence = 0.6f;
    // Share of the travel, from its end, that the bump stop works over.
    static constexpr btScalar kBumpZone = 0.25f;

  private:
    // The ray of wheel k, from where the chassis now holds it; and its contact from the ray.
    void aim_wheel(int k, btVector3& from, btVector3& to);
    void land_wheel(int k, const ColliderRay& ray);
    void friction(btScalar dt);
    // Each wheel's spring, bump stop and damper force from its contact.
    void suspend();

    btCollisionWorld& world_;
    BodyProxy& chassis_;
};

// Bullet's btWheelInfo::getSuspensionRestLength, without the call into the library.
inline btScalar rest_length(const btWheelInfo& wi) {
    return wi.m_suspensionRestLength1;
}

// Velocity of an object at a world point: bodies (moving or kinematic) and colliders moved
// by code, as of the start of this step.
btVector3 object_point_velocity(const PhysObject& o, const btVector3& point);

// Velocity of a chassis at a point, relative to the ground there (static ground that has
// not moved adds nothing).
btVector3 slip_velocity(const btRigidBody& body, const PhysObject& ground, const btVector3& at);

}  // namespace sr
