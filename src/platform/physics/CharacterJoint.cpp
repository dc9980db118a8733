/*
 * Adds the joint to its world's BulletWorld on enable and removes it on disable or destruction, if
 * it still has a proxy.
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/core/World.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

CharacterJoint::~CharacterJoint() {
    if (run_->proxy) run_->proxy->world->remove_joint(*this);
}

bool CharacterJoint::is_connected() const {
    if (!run_->proxy) return false;
    run_->proxy->world->sync();
    // Tested again, so a proxy cleared during the sync gives false instead of a null dereference.
    return run_->proxy && run_->proxy->constraint != nullptr;
}

void CharacterJoint::on_enable() {
    world().service_or_add<PhysicsWorld>().bullet().add_joint(*this);
}

void CharacterJoint::on_disable() {
    if (run_->proxy) run_->proxy->world->remove_joint(*this);
}

}  // namespace sr
