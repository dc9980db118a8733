/*
 * Keeps the capsule's radius, height and axis, reports each change through the base class, and
 * hands them out together as a ColliderShape.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/ContentFault.h"

namespace sr {

void CapsuleCollider::set_radius(float radius) {
    radius_ = radius;
    shape_changed();
}

void CapsuleCollider::set_height(float height) {
    height_ = height;
    shape_changed();
}

void CapsuleCollider::set_direction(int direction) {
    // Checked before the store, so a refused direction such as 3 leaves the old axis in place.
    if (direction < 0 || direction > 2)
        throw ContentFault("capsule direction " + std::to_string(direction) + " is not 0, 1 or 2");
    direction_ = direction;
    shape_changed();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

}  // namespace sr
