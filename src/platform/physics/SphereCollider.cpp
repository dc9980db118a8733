/*
 * Stores the sphere's radius, calls shape_changed() after each set, and reports the current value
 * through shape().
 */
#include "platform/physics/SphereCollider.h"

namespace sr {

void SphereCollider::set_radius(float radius) {
    radius_ = radius;
    shape_changed();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

}  // namespace sr
