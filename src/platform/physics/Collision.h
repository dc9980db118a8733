#pragma once
// What a contact callback receives. Seen from the receiving side: `collider` is the other
// collider, normals point from the other side toward the receiver.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sr {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;
    float separation = 0;  // negative while the two overlap
    Ref<Collider> this_collider;
    Ref<Collider> other_collider;
};

struct Collision {
    Ref<Collider> collider;       // the other collider
    Ref<GameObject> game_object;  // the other side's body object, or its collider's object
    Ref<Rigidbody> rigidbody;     // the other side's body; null for a static collider
    // Velocity of the other side relative to this one at the first contact point, taken
    // before the step that found the contact resolved it (so a landing reads its full speed).
    Vec3 relative_velocity;
    Vec3 impulse;  // total contact impulse of the step on this side; zero for exits
    std::vector<ContactPoint> contacts;  // empty for exits

    int contact_count() const { return static_cast<int>(contacts.size()); }
};

}  // namespace sr
