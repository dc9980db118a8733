/*
 * Forwards static calls to the current World's PhysicsWorld; without one, a raycast misses and
 * gravity() gives a fixed default.
 */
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

bool Physics::raycast(const RayQuery& query, RaycastHit& hit) {
    PhysicsWorld* p = current_physics();
    return p && p->raycast(query, hit);
}

Vec3 Physics::gravity() {
    PhysicsWorld* p = current_physics();
    return p ? p->gravity() : Vec3{0, -9.81f, 0};
}

void Physics::set_gravity(Vec3 g) {
    // Unlike the queries, this needs a current world and adds the service when it is absent.
    World::current().service_or_add<PhysicsWorld>().set_gravity(g);
}

}  // namespace sr
