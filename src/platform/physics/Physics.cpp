#include "platform/physics/Physics.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace sr {

namespace {
PhysicsWorld* current_physics() {
    World* w = World::current_or_null();
    return w ? w->service<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Physics::raycast(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t layer_mask,
                      bool query_triggers, RaycastHit& hit) {
    PhysicsWorld* p = current_physics();
    return p && p->raycast(origin, direction, max_distance, layer_mask, query_triggers, hit);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance,
                      std::uint32_t layer_mask, bool query_triggers) {
    return raycast(origin, direction, max_distance, layer_mask, query_triggers, hit);
}

Vec3 Physics::gravity() {
    PhysicsWorld* p = current_physics();
    return p ? p->gravity() : Vec3{0, -9.81f, 0};
}

void Physics::set_gravity(Vec3 g) {
    World::current().service_or_add<PhysicsWorld>().set_gravity(g);
}

}  // namespace sr
