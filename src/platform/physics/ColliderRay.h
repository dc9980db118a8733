#pragma once
// The closest hit of a ray, filtered per collider: layer mask, triggers, and one body to
// look through (a vehicle's own chassis). Boxes and spheres are intersected exactly:
// Bullet's general convex ray cast is off by centimetres on long boxes and, where two track
// pieces meet, returns slanted normals that throw a car into the air. A ray that starts
// inside a shape does not hit it. Internal to platform/physics.
//
// Wheels cast several of these per car and step, so a cast walks the broadphase tree itself
// (no allocation, no virtual call per node or candidate), a car's wheels walk it together,
// and the ray is set up without a square root: the tree is searched in fractions of the
// segment.

#include <btBulletCollisionCommon.h>

#include <cstdint>

namespace sr {

struct BodyProxy;
struct ColliderProxy;
struct PhysObject;

class ColliderRay : public btBroadphaseRayCallback {
  public:
    ColliderRay(const btVector3& from, const btVector3& to, std::uint32_t layer_mask,
                bool query_triggers, const BodyProxy* skip = nullptr);

    void cast(btCollisionWorld& world) { cast(*world.getBroadphase()); }
    void cast(btBroadphaseInterface& broadphase);
    // Casts `count` rays (a vehicle's wheels) in one walk of the tree; each ends exactly as
    // if cast alone.
    static void cast_together(btBroadphaseInterface& broadphase, ColliderRay* const* rays,
                              int count);

    const btVector3& from() const { return from_; }
    const btVector3& to() const { return to_; }
    bool has_hit() const { return hit_ != nullptr; }
    ColliderProxy* hit_collider() const { return hit_; }
    const btCollisionObject* hit_object() const { return object_; }
    btScalar fraction() const { return fraction_; }  // of the way from `from` to `to`
    btVector3 point() const { return from_.lerp(to_, fraction_); }
    const btVector3& normal() const { return normal_; }  // unit length, once cast

    bool process(const btBroadphaseProxy* proxy) override;

  private:
    bool wanted(const ColliderProxy* c) const;
    bool wanted(const PhysObject& single) const;  // a static collider or trigger
    void test(const btCollisionObject& object, ColliderProxy* c, const btCollisionShape& shape,
              const btTransform& pose);

    btVector3 from_, to_;
    std::uint32_t layer_mask_;
    bool query_triggers_;
    const BodyProxy* skip_;
    ColliderProxy* hit_ = nullptr;
    const btCollisionObject* object_ = nullptr;
    btScalar fraction_ = 1;
    btVector3 normal_{0, 0, 0};  // not yet unit length until the cast ends
};

}  // namespace sr
