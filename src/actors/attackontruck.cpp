/*
 * Starts an endless routine that waits, turns the rig, casts a ray along its aim and places a fire
 * at the hit. A shot that meets nothing, or something other than terrain, leaves no fire, and the
 * loop simply waits again.
 */
#include "actors/attackontruck.h"
#include "actors/Spawn.h"

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace sr {

void attackontruck::start() {
    start_routine(attack());
}

Routine attackontruck::attack() {
    for (;;) {
        co_await wait_seconds(Random::range(4.0f, 6.0f));
        fire();
    }
}

GameObject* attackontruck::fire() {
    Transform& rig = BigRigObj->transform();
    const Vec3 e = rig.local_euler_angles();
    rig.set_local_euler_angles({e.x, static_cast<float>(Random::range(-60, 60)), e.z});
    RaycastHit hit;
    // Every layer and trigger volumes too can stop the ray, so an object in front of the ground
    // blocks the fire.
    if (!Physics::raycast({.origin = rig.position(),
                           .direction = rig.forward(),
                           .layer_mask = Layers::kAll,
                           .hit_triggers = true},
                          hit))
        return nullptr;
    const Collider* c = hit.collider.get();
    if (!c || !c->game_object().compare_tag("Terrain")) return nullptr;
    GameObject& flame = spawn(world(), *BonFire, hit.point, BonFire->transform().rotation());
    // Tilts the template's rotation from this object's up axis to the surface normal, so the fire
    // follows the slope.
    flame.transform().set_rotation(Quat::from_to_rotation(transform().up(), hit.normal) *
                                   flame.transform().rotation());
    return &flame;
}

}  // namespace sr
