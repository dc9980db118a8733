/*
 * Gives game code control of one simulated body, which exists in Bullet only between on_enable and
 * on_disable. Settings are stored in the component, and those the built body depends on are
 * announced to BulletWorld through the proxy. Velocities live in the Bullet body while there is
 * one and in run_ otherwise, so getters and setters first ask live() which applies. Forces need a
 * live, non-kinematic body and are dropped without one. Inputs are checked before anything is
 * stored, so a refused value changes nothing.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace sr {

namespace {

// Null when there is no proxy or the world reports no live body for it, so callers must test the
// result.
btRigidBody* live(const Rigidbody& rb) {
    BodyProxy* p = rb.proxy();
    return p ? p->world->live_body(*p) : nullptr;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// NaN or infinity would spread to every body it touches within a step: refused.
void require_finite(Vec3 v, const char* what) {
    if (!finite(v)) throw ContentFault(std::string("NaN or infinite ") + what + " refused");
}

void require_finite(float x, const char* what) {
    if (!std::isfinite(x)) throw ContentFault(std::string("NaN or infinite ") + what + " refused");
}

// Divides per axis and gives 0 where the divisor is 0, so an object flattened on one axis yields
// no infinity or NaN.
Vec3 safe_divide(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

}  // namespace

Rigidbody::~Rigidbody() {
    // The proxy points back at this component, so it must leave the world before the component is
    // gone.
    if (run_->proxy) run_->proxy->world->remove_body(*this);
}

void Rigidbody::on_enable() {
    world().service_or_add<PhysicsWorld>().bullet().add_body(*this);
}

void Rigidbody::on_disable() {
    if (run_->proxy) run_->proxy->world->remove_body(*this);
}

void Rigidbody::set_mass(float mass) {
    require_finite(mass, "mass");
    mass_ = mass;
    if (run_->proxy) run_->proxy->world->body_settings_changed(*run_->proxy);
}

void Rigidbody::set_drag(float drag) {
    require_finite(drag, "drag");
    // A negative drag would make the per-step factor 1 - drag * step exceed 1 and speed the body
    // up, so it becomes 0.
    drag_ = std::max(0.0f, drag);
}

void Rigidbody::set_angular_drag(float drag) {
    require_finite(drag, "angular drag");
    angular_drag_ = std::max(0.0f, drag);
}

void Rigidbody::set_use_gravity(bool use) {
    if (use == use_gravity_) return;
    use_gravity_ = use;
    if (run_->proxy) run_->proxy->world->body_settings_changed(*run_->proxy);
}

void Rigidbody::set_kinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    // Velocities held for a body that is not live are cleared too, and the setters ignore new ones
    // while it is kinematic.
    if (kinematic) run_->velocity = run_->angular_velocity = {};
    if (run_->proxy) run_->proxy->world->body_settings_changed(*run_->proxy);
}

void Rigidbody::set_constraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (run_->proxy) run_->proxy->world->body_settings_changed(*run_->proxy);
}

Vec3 Rigidbody::center_of_mass() const {
    // The proxy's centre is in world units along the object's rotated axes, so dividing by the
    // world scale makes it local: 1.0 at scale 2 gives 0.5. Without a live body an automatic
    // centre reads as center_of_mass_, which reset_center_of_mass() zeroes.
    if (auto_center_of_mass_ && live(*this))
        return safe_divide(run_->proxy->com, transform().lossy_scale());
    return center_of_mass_;
}

void Rigidbody::set_center_of_mass(Vec3 local) {
    require_finite(local, "centre of mass");
    auto_center_of_mass_ = false;
    center_of_mass_ = local;
    // The centre of mass shifts the colliders within the compound, so this reports a shape change,
    // not just a settings change.
    if (run_->proxy) run_->proxy->world->body_shape_changed(*run_->proxy);
}

void Rigidbody::reset_center_of_mass() {
    auto_center_of_mass_ = true;
    center_of_mass_ = {};
    if (run_->proxy) run_->proxy->world->body_shape_changed(*run_->proxy);
}

Vec3 Rigidbody::world_center_of_mass() const {
    if (btRigidBody* b = live(*this)) return from_bt(b->getCenterOfMassPosition());
    return transform().transform_point(center_of_mass());
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = live(*this)) return from_bt(b->getLinearVelocity());
    return run_->velocity;
}

void Rigidbody::set_velocity(Vec3 v) {
    require_finite(v, "velocity");
    if (kinematic_) return;
    if (btRigidBody* b = live(*this)) {
        // The linear factor scales each world axis, so an axis whose factor is 0 gets no velocity.
        // Bullet's setter does not apply it.
        b->setLinearVelocity(to_bt(v) * b->getLinearFactor());
        b->activate(true);
    } else {
        run_->velocity = v;
    }
}

Vec3 Rigidbody::angular_velocity() const {
    if (btRigidBody* b = live(*this)) return from_bt(b->getAngularVelocity());
    return run_->angular_velocity;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
    require_finite(w, "angular velocity");
    if (kinematic_) return;
    if (btRigidBody* b = live(*this)) {
        b->setAngularVelocity(to_bt(w) * b->getAngularFactor());
        b->activate(true);
    } else {
        run_->angular_velocity = w;
    }
}

Vec3 Rigidbody::get_point_velocity(Vec3 world_point) const {
    if (btRigidBody* b = live(*this))
        return from_bt(
            b->getVelocityInLocalPoint(to_bt(world_point) - b->getCenterOfMassPosition()));
    return run_->velocity;
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
    require_finite(force, "force");
    btRigidBody* b = live(*this);
    // Nothing is queued for later: a force given to a body that is not live is lost.
    if (!b || kinematic_) return;
    btVector3 f = to_bt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it. The floor stops a zero or
            // negative mass_ from erasing or reversing the push.
            b->applyCentralForce(f * std::max(mass_, 1e-4f));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // The apply calls include the linear factor themselves, but setting a velocity does
            // not, so it is applied here.
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
    // Bullet does not integrate a sleeping body, so without this the push would have no effect
    // until something else woke it.
    b->activate(true);
}

void Rigidbody::add_relative_force(Vec3 force, ForceMode mode) {
    // Only the rotation is used, so the object's scale does not change the strength of the force.
    add_force(transform().rotation() * force, mode);
}

void Rigidbody::add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode) {
    require_finite(force, "force");
    require_finite(world_point, "force position");
    btRigidBody* b = live(*this);
    if (!b || kinematic_) return;
    btVector3 f = to_bt(force);
    // Measured from the centre of mass, not the object's origin; a force whose line passes through
    // that centre causes no spin.
    btVector3 arm = to_bt(world_point) - b->getCenterOfMassPosition();
    float mass = std::max(mass_, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * mass, arm);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // With mass 2 and a change of 3 m/s the impulse is 6, which moves the centre by 3 m/s;
            // the spin it adds still depends on the inertia.
            b->applyImpulse(f * mass, arm);
            break;
    }
    b->activate(true);
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
    require_finite(torque, "torque");
    btRigidBody* b = live(*this);
    if (!b || kinematic_) return;
    btVector3 t = to_bt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // applyTorque would be divided by the inertia, so an angular acceleration is summed in
            // the proxy for the next step instead.
            run_->proxy->pending_spin += t;
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::add_relative_torque(Vec3 torque, ForceMode mode) {
    add_torque(transform().rotation() * torque, mode);
}

bool Rigidbody::is_sleeping() const {
    btRigidBody* b = live(*this);
    // A body that is not live counts as not sleeping.
    return b && !b->isActive();
}

void Rigidbody::wake_up() {
    if (btRigidBody* b = live(*this)) b->activate(true);
}

void Rigidbody::sleep() {
    btRigidBody* b = live(*this);
    // A body set never to deactivate is left alone, with its velocity intact.
    if (!b || b->getActivationState() == DISABLE_DEACTIVATION) return;
    // Velocities are zeroed first, so a later wake-up does not resume the old motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
}

}  // namespace sr
