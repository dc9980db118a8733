#pragma once
// The closest hit of a ray cast.

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sr {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // unit length, facing the ray's origin side
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the body the collider belongs to, if any
};

}  // namespace sr
