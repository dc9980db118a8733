/*
 * Ties a collider to the BulletWorld: enabling adds it, disabling or destroying removes it, and
 * the setters here store their value first, then report the change if there is a proxy.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

Collider::~Collider() {
    if (run_->proxy) run_->proxy->world->remove_collider(*this, false);
}

void Collider::on_enable() {
    world().service_or_add<PhysicsWorld>().bullet().add_collider(*this);
}

void Collider::on_disable() {
    if (run_->proxy) run_->proxy->world->remove_collider(*this);
}

void Collider::set_trigger(bool trigger) {
    // Setting the same value again ends here, without telling the world of a change.
    if (trigger == is_trigger_) return;
    is_trigger_ = trigger;
    if (run_->proxy) run_->proxy->world->collider_changed(*this, true);
}

void Collider::set_center(Vec3 center) {
    center_ = center;
    shape_changed();
}

void Collider::set_friction(float friction) {
    friction_ = friction;
    shape_changed();
}

void Collider::set_bounciness(float bounciness) {
    bounciness_ = bounciness;
    shape_changed();
}

void Collider::shape_changed() {
    if (run_->proxy) run_->proxy->world->collider_changed(*this, false);
}

Rigidbody* Collider::attached_rigidbody() const {
    // With no proxy there is no home to read, so the body is looked up through the object
    // hierarchy.
    if (!run_->proxy) return game_object().get_component_in_parent<Rigidbody>();
    // Must come before home is read, so that pending structure changes are counted.
    run_->proxy->world->sync_structure();
    return run_->proxy->home ? run_->proxy->home->rb : nullptr;
}

}  // namespace sr
