#pragma once
// Bullet shapes for our collider descriptions. Internal to platform/physics.

#include <btBulletCollisionCommon.h>

#include <memory>

#include "platform/physics/Collider.h"

namespace sr {

// The shape scaled by the object's world scale (absolute values; a capsule's radius takes
// the larger of its two cross axes).
std::unique_ptr<btCollisionShape> make_collision_shape(const ColliderShape& shape, Vec3 scale);
// Volume of the scaled shape, for the centre of mass.
float shape_volume(const ColliderShape& shape, Vec3 scale);

}  // namespace sr
