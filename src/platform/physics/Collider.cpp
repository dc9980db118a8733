#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

Collider::Collider(const Collider& o)
    : Component(o),
      is_trigger_(o.is_trigger_),
      center_(o.center_),
      friction_(o.friction_),
      bounciness_(o.bounciness_),
      material_(o.material_) {}

Collider::~Collider() {
    if (proxy_) proxy_->world->remove_collider(*this, false);
}

void Collider::on_enable() {
    world().service_or_add<PhysicsWorld>().bullet().add_collider(*this);
}

void Collider::on_disable() {
    if (proxy_) proxy_->world->remove_collider(*this);
}

void Collider::set_trigger(bool trigger) {
    if (trigger == is_trigger_) return;
    is_trigger_ = trigger;
    if (proxy_) proxy_->world->collider_changed(*this, true);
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
    if (proxy_) proxy_->world->collider_changed(*this, false);
}

Rigidbody* Collider::attached_rigidbody() const {
    if (!proxy_) return game_object().get_component_in_parent<Rigidbody>();
    proxy_->world->sync_structure();
    return proxy_->home ? proxy_->home->rb : nullptr;
}

}  // namespace sr
