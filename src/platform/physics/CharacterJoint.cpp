#include "platform/physics/CharacterJoint.h"

#include "platform/core/World.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

CharacterJoint::CharacterJoint(const CharacterJoint& o)
    : Component(o),
      connected_body(o.connected_body),
      anchor(o.anchor),
      axis(o.axis),
      swing_axis(o.swing_axis),
      twist_limit(o.twist_limit),
      swing_limit(o.swing_limit),
      swing_limit_2(o.swing_limit_2),
      enable_collision(o.enable_collision) {}

CharacterJoint::~CharacterJoint() {
    if (proxy_) proxy_->world->remove_joint(*this);
}

bool CharacterJoint::is_connected() const {
    if (!proxy_) return false;
    proxy_->world->sync();
    return proxy_ && proxy_->constraint != nullptr;
}

void CharacterJoint::on_enable() {
    world().service_or_add<PhysicsWorld>().bullet().add_joint(*this);
}

void CharacterJoint::on_disable() {
    if (proxy_) proxy_->world->remove_joint(*this);
}

}  // namespace sr
