#pragma once
// What the parts of BulletWorld share: tuning constants and small helpers. Internal to
// platform/physics.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderRay.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TyreVehicle.h"
#include "platform/physics/WheelCollider.h"

namespace sr::bw {

constexpr float kGravity = -9.81f;
// Resting contacts hover around zero separation, so a solid point this close counts as
// touching; a trigger needs real overlap (exact enter and exit).
constexpr float kTouchSlop = 0.01f;
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kMinMass = 1e-4f;
constexpr float kSmallBody = 1.0f;  // bounding radius, m
constexpr std::size_t kStaticBatch = 16;

inline bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline const PhysObject* object_of(const btCollisionObject* o) {
    return o ? static_cast<const PhysObject*>(o->getUserPointer()) : nullptr;
}

inline bool dynamic(const PhysObject& o) {
    return o.body && !o.body->rb->is_kinematic();
}

// Where a collider's centre sits in its body's frame (the body object's rotation, world
// units), worked out from local transforms only: moving the body leaves it bit for bit the
// same, so a part is only re-placed when the game really moved it.
inline void part_pose(const Transform& own, Vec3 center, const Transform& body, Vec3& pos,
                      Quat& rot) {
    const Transform* chain[32];
    int n = 0;
    for (const Transform* t = &own; t && t != &body && n < 32; t = t->parent()) chain[n++] = t;
    pos = {};
    rot = Quat::identity();
    Vec3 scale = body.lossy_scale();
    for (int i = n - 1; i >= 0; --i) {
        const Transform& t = *chain[i];
        pos = pos + rot * t.local_position().scaled(scale);
        rot = (rot * t.local_rotation()).normalized();
        scale = scale.scaled(t.local_scale());
    }
    pos = pos + rot * center.scaled(scale);
}

inline void part_pose(const Collider& c, const Transform& body, Vec3& pos, Quat& rot) {
    part_pose(c.transform(), c.center(), body, pos, rot);
}

inline btTransform collider_pose(const Collider& c) {
    const Transform& t = c.transform();
    return to_bt(t.transform_point(c.center()), t.rotation());
}

template <class P>
inline void insert_by_id(std::vector<P*>& list, P* p) {
    auto it =
        std::lower_bound(list.begin(), list.end(), p, [](P* x, P* y) { return x->id < y->id; });
    list.insert(it, p);
}

template <class P>
inline void erase_value(std::vector<P*>& list, P* p) {
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

template <class P>
inline void erase_owned(std::vector<std::unique_ptr<P>>& list, P* p) {
    list.erase(std::remove_if(list.begin(), list.end(), [p](auto& u) { return u.get() == p; }),
               list.end());
}

inline ColliderProxy* resolve(const PhysObject& o, int index) {
    if (o.kind != ObjectKind::Body) return o.colliders.empty() ? nullptr : o.colliders[0];
    if (o.solid_free) return nullptr;
    if (index >= 0 && index < static_cast<int>(o.colliders.size()))
        return o.colliders[static_cast<std::size_t>(index)];
    return o.colliders.size() == 1 ? o.colliders[0] : nullptr;
}

inline Vec3 step_velocity(const PhysObject& o, Vec3 point) {
    if (o.moving) return from_bt(object_point_velocity(o, to_bt(point)));
    if (o.kind != ObjectKind::Body) return {};
    const BodyProxy& b = *o.body;
    btVector3 v = b.step_linear + b.step_angular.cross(to_bt(point) - b.step_com);
    return from_bt(v);
}

}  // namespace sr::bw
