#pragma once
// The physics of one World, on Bullet. A service created by the first collider or body that
// is enabled. Its fixed step: push the poses the game changed, apply drag, step once, write
// the bodies' poses back, then deliver trigger and collision callbacks (in the order the
// pairs first met) to every component of the objects involved.

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/RaycastHit.h"

namespace sr {

class BulletWorld;

class PhysicsWorld : public System {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void fixed_step(float dt) override;

    Vec3 gravity() const;
    void set_gravity(Vec3 g);
    bool raycast(const RayQuery& query, RaycastHit& hit);

    // What the world holds: rigid bodies, and every collision object (bodies, static
    // colliders, triggers).
    int body_count() const;
    int object_count() const;
    std::int64_t step_count() const;
    // Static colliders placed together enter the broadphase as one tree (the default), or
    // one at a time as Bullet adds them: the same world either way, for comparison.
    void set_bulk_static(bool on);

    BulletWorld& bullet() { return *impl_; }

  private:
    std::unique_ptr<BulletWorld> impl_;
};

}  // namespace sr
