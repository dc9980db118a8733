/*
 * Casts a wheel's ray for Bullet and notes the collider it meets. The asking wheel is found by
 * matching the ray's start to the wheels' hard points, so set_vehicle must have been called for
 * the ground to be recorded.
 */
#include "platform/physics/VehicleRaycaster.h"

#include "platform/core/Layers.h"
#include "platform/physics/ColliderRay.h"
#include "platform/physics/PhysicsProxies.h"

namespace sr {

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
    // Bullet does not say which wheel is asking; each ray starts at its wheel's hard point.
    WheelProxy* wheel = nullptr;
    if (vehicle_) {
        for (int i = 0; i < vehicle_->getNumWheels(); ++i)
            if (vehicle_->getWheelInfo(i).m_raycastInfo.m_hardPointWS == from &&
                i < static_cast<int>(chassis_.wheels.size())) {
                wheel = chassis_.wheels[static_cast<std::size_t>(i)];
                break;
            }
    }
    ColliderRay ray(from, to, Layers::kAll, false, &chassis_);
    ray.cast(world_);
    if (wheel) wheel->ground = ray.hit_collider();
    // Null tells Bullet that the wheel is airborne; result is then left as it came in.
    if (!ray.has_hit()) return nullptr;
    result.m_hitPointInWorld = ray.point();
    result.m_hitNormalInWorld = ray.normal();
    result.m_distFraction = ray.fraction();
    return const_cast<btCollisionObject*>(ray.hit_object());
}

}  // namespace sr
