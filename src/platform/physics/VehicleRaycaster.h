#pragma once
// The wheels' ray caster. Bullet's own one reports every ground as its fixed body (so a
// wheel could not tell a track from scenery) and stops at triggers; this one looks through
// the chassis and triggers and records the collider under each wheel. Internal.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace sr {

struct BodyProxy;

class VehicleRaycaster : public btVehicleRaycaster {
  public:
    VehicleRaycaster(btCollisionWorld& world, BodyProxy& chassis)
        : world_(world), chassis_(chassis) {}

    void set_vehicle(btRaycastVehicle* vehicle) { vehicle_ = vehicle; }
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

  private:
    btCollisionWorld& world_;
    BodyProxy& chassis_;
    btRaycastVehicle* vehicle_ = nullptr;
};

}  // namespace sr
