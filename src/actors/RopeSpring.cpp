/*
 * Serves two request flags each frame and clears each once it is done. Removal runs before
 * building, so with both set the new links are not among those destroyed. Links find each other by
 * names taken from the parent's child count.
 */
#include "actors/RopeSpring.h"
#include "actors/Spawn.h"

#include <string>

#include "platform/core/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

namespace {
// Gives null for a missing link as well as for one without a body, so one check covers both.
Rigidbody* body_of(Transform* link) {
    return link ? link->game_object().get_component<Rigidbody>() : nullptr;
}
}  // namespace

void RopeSpring::update() {
    if (reset) {
        for (GameObject* link : world().find_all_with_tag("Rope")) world().destroy(*link);
        reset = false;
    }
    if (spwan) {
        Spwan();
        spwan = false;
    }
}

void RopeSpring::Spwan() {
    const GameObject& prefab = *partPrefab;
    Transform& parent = parentObject->transform();
    // The cast drops the fraction: length 1 at spacing 0.21 gives 4.76, so 4 links.
    const int count = static_cast<int>(static_cast<float>(length) / partDistance);
    const Vec3 here = transform().position();
    for (int i = 0; i < count; ++i) {
        const Vec3 at{here.x, here.y * partDistance * static_cast<float>(i + 1), here.z};
        GameObject& link = spawn(world(), prefab, at, prefab.transform().rotation(), &parent);
        link.transform().set_position(at);
        link.transform().set_euler_angles({180, 0, 0});
        // The new link is already counted, so under an empty parent the first is "1", and the
        // second, "2", looks up "1".
        link.set_name(std::to_string(parent.child_count()));
        CharacterJoint* joint = link.get_component<CharacterJoint>();
        if (i > 0) {
            Transform* previous = parent.find(std::to_string(parent.child_count() - 1));
            if (joint) joint->connected_body = body_of(previous);
        } else {
            // The first link has no predecessor to join.
            if (joint) world().destroy(*joint);
            if (spanfirst)
                if (Rigidbody* body = link.get_component<Rigidbody>())
                    body->set_constraints(RigidbodyConstraints::FreezeAll);
        }
    }
    if (spanLast)
        if (Rigidbody* body = body_of(parent.find(std::to_string(parent.child_count() - 1))))
            body->set_constraints(RigidbodyConstraints::FreezeAll);
}

}  // namespace sr
