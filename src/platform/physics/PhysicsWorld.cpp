/*
 * Forwards each call unchanged to the BulletWorld that a PhysicsWorld creates and solely owns, so
 * no simulation state is kept here.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletWorld.h"

namespace sr {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<BulletWorld>()) {}

// Defaulted here, where BulletWorld is a complete type: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixed_step(float dt) {
    impl_->step(dt);
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}

void PhysicsWorld::set_gravity(Vec3 g) {
    impl_->set_gravity(g);
}

void PhysicsWorld::set_bulk_static(bool on) {
    impl_->set_bulk_static(on);
}

bool PhysicsWorld::raycast(const RayQuery& query, RaycastHit& hit) {
    return impl_->raycast(query, hit);
}

int PhysicsWorld::body_count() const {
    return impl_->body_count();
}

int PhysicsWorld::object_count() const {
    return impl_->object_count();
}

std::int64_t PhysicsWorld::step_count() const {
    return impl_->step_count();
}

}  // namespace sr
