/*
 * Keeps the box size, reports changes through shape_changed() and describes it for shape building.
 */
#include "platform/physics/BoxCollider.h"

namespace sr {

void BoxCollider::set_size(Vec3 size) {
    size_ = size;
    shape_changed();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
}

}  // namespace sr
