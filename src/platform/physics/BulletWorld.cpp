#include "platform/physics/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderRay.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TyreVehicle.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

namespace {

constexpr float kGravity = -9.81f;
// Resting contacts hover around zero separation, so a solid point this close counts as
// touching; a trigger needs real overlap (exact enter and exit).
constexpr float kTouchSlop = 0.01f;
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kMinMass = 1e-4f;
constexpr float kSmallBody = 1.0f;  // bounding radius, m
constexpr std::size_t kStaticBatch = 16;

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

const PhysObject* object_of(const btCollisionObject* o) {
    return o ? static_cast<const PhysObject*>(o->getUserPointer()) : nullptr;
}

bool dynamic(const PhysObject& o) {
    return o.body && !o.body->rb->is_kinematic();
}

// Who may meet whom, asked when two bounding boxes first overlap. Solid contacts need a
// moving body on one side; trigger contacts need a body (of any kind) on one side.
class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysObject* a = object_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysObject* b = object_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b || a->solid_free || b->solid_free) return false;
        if (a->body && a->body == b->body) return false;  // parts of one body
        bool ta = a->kind == ObjectKind::Trigger, tb = b->kind == ObjectKind::Trigger;
        if (!ta && !tb) return dynamic(*a) || dynamic(*b);
        return a->body || b->body;
    }
};

// Where a collider's centre sits in its body's frame (the body object's rotation, world
// units), worked out from local transforms only: moving the body leaves it bit for bit the
// same, so a part is only re-placed when the game really moved it.
void part_pose(const Collider& c, const Transform& body, Vec3& pos, Quat& rot) {
    const Transform* chain[32];
    int n = 0;
    for (const Transform* t = &c.transform(); t && t != &body && n < 32; t = t->parent())
        chain[n++] = t;
    pos = {};
    rot = Quat::identity();
    Vec3 scale = body.lossy_scale();
    for (int i = n - 1; i >= 0; --i) {
        const Transform& t = *chain[i];
        pos = pos + rot * t.local_position().scaled(scale);
        rot = (rot * t.local_rotation()).normalized();
        scale = scale.scaled(t.local_scale());
    }
    pos = pos + rot * c.center().scaled(scale);
}

btTransform collider_pose(const Collider& c) {
    const Transform& t = c.transform();
    return to_bt(t.transform_point(c.center()), t.rotation());
}

template <class P>
void insert_by_id(std::vector<P*>& list, P* p) {
    auto it =
        std::lower_bound(list.begin(), list.end(), p, [](P* x, P* y) { return x->id < y->id; });
    list.insert(it, p);
}

template <class P>
void erase_value(std::vector<P*>& list, P* p) {
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

template <class P>
void erase_owned(std::vector<std::unique_ptr<P>>& list, P* p) {
    list.erase(std::remove_if(list.begin(), list.end(), [p](auto& u) { return u.get() == p; }),
               list.end());
}

ColliderProxy* resolve(const PhysObject& o, int index) {
    if (o.kind != ObjectKind::Body) return o.colliders.empty() ? nullptr : o.colliders[0];
    if (o.solid_free) return nullptr;
    if (index >= 0 && index < static_cast<int>(o.colliders.size()))
        return o.colliders[static_cast<std::size_t>(index)];
    return o.colliders.size() == 1 ? o.colliders[0] : nullptr;
}

Vec3 step_velocity(const PhysObject& o, Vec3 point) {
    if (o.moving) return from_bt(object_point_velocity(o, to_bt(point)));
    if (o.kind != ObjectKind::Body) return {};
    const BodyProxy& b = *o.body;
    btVector3 v = b.step_linear + b.step_angular.cross(to_bt(point) - b.step_com);
    return from_bt(v);
}

}  // namespace

BulletWorld::BulletWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      filter_(std::make_unique<PairFilter>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), config_.get())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    dynamics_->setGravity(btVector3(0, kGravity, 0));
    // Static objects and resting bodies keep their bounds; we refresh what we move.
    dynamics_->setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() {
    for (auto& j : joints_) {
        drop_constraint(*j);
        j->joint->proxy_ = nullptr;
    }
    for (auto& w : wheels_) w->wheel->proxy_ = nullptr;
    for (auto& b : bodies_) {
        b->vehicle.reset();
        if (b->obj.in_world) dynamics_->removeRigidBody(b->body());
        b->rb->proxy_ = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->own && c->own->in_world) dynamics_->removeCollisionObject(c->own->object.get());
        c->collider->proxy_ = nullptr;
    }
    joints_.clear();
    wheels_.clear();
    colliders_.clear();
    bodies_.clear();
}

// --- registration ---------------------------------------------------------------------

void BulletWorld::add_collider(Collider& c) {
    auto cp = std::make_unique<ColliderProxy>();
    cp->world = this;
    cp->collider = &c;
    cp->id = ++next_id_;
    c.proxy_ = cp.get();
    colliders_.push_back(std::move(cp));
    structure_dirty_ = true;
}

void BulletWorld::remove_collider(Collider& c, bool notify) {
    ColliderProxy* cp = c.proxy_;
    if (!cp) return;
    std::vector<ContactEvent> exits;
    contacts_.drop(cp, false, exits);
    unplace(*cp);
    c.proxy_ = nullptr;
    erase_owned(colliders_, cp);
    if (notify) contacts_.deliver(exits);
}

void BulletWorld::collider_changed(Collider& c, bool trigger_changed) {
    ColliderProxy* cp = c.proxy_;
    if (!cp) return;
    std::vector<ContactEvent> exits;
    // A collider that turns into a trigger (or back) ends its pairs on both sides.
    if (trigger_changed) contacts_.drop(cp, true, exits);
    unplace(*cp);
    contacts_.deliver(exits);
}

void BulletWorld::add_body(Rigidbody& rb) {
    auto p = std::make_unique<BodyProxy>();
    p->world = this;
    p->rb = &rb;
    p->id = ++next_id_;
    p->obj.kind = ObjectKind::Body;
    p->obj.body = p.get();
    rb.proxy_ = p.get();
    bodies_.push_back(std::move(p));
    structure_dirty_ = rehome_all_ = true;
}

void BulletWorld::remove_body(Rigidbody& rb) {
    BodyProxy* p = rb.proxy_;
    if (!p) return;
    for (auto& j : joints_)
        if (j->a == p || j->b == p) {
            drop_constraint(*j);
            j->a = j->b = nullptr;
            j->dirty = true;
        }
    std::vector<WheelProxy*> wheels = p->wheels;
    for (WheelProxy* w : wheels) detach_wheel(*w);
    // Its colliders stay registered and find their new home (a body further up, or none)
    // at the next step; their pairs carry on if they still touch.
    std::vector<ColliderProxy*> parts = p->solids;
    parts.insert(parts.end(), p->triggers.begin(), p->triggers.end());
    for (ColliderProxy* cp : parts) unplace(*cp);
    remove_from_world(p->obj);
    rb.proxy_ = nullptr;
    rb.velocity_ = {};
    rb.angular_velocity_ = {};
    erase_owned(bodies_, p);
    structure_dirty_ = rehome_all_ = true;
}

void BulletWorld::body_settings_changed(BodyProxy& p) {
    btRigidBody* b = p.body();
    if (!b) return;  // applied when it is built
    // Out and back in, so that the pairs it may form are decided afresh.
    bool was_in = p.obj.in_world;
    if (was_in) remove_from_world(p.obj);
    apply_body_settings(p);
    if (was_in) {
        dynamics_->addRigidBody(b);
        p.obj.in_world = true;
    }
}

void BulletWorld::body_shape_changed(BodyProxy& p) {
    p.shape_dirty = true;
    structure_dirty_ = true;
}

void BulletWorld::add_wheel(WheelCollider& w) {
    auto wp = std::make_unique<WheelProxy>();
    wp->world = this;
    wp->wheel = &w;
    wp->id = ++next_id_;
    w.proxy_ = wp.get();
    wheels_.push_back(std::move(wp));
    structure_dirty_ = true;
}

void BulletWorld::remove_wheel(WheelCollider& w) {
    WheelProxy* wp = w.proxy_;
    if (!wp) return;
    detach_wheel(*wp);
    w.proxy_ = nullptr;
    erase_owned(wheels_, wp);
}

void BulletWorld::add_joint(CharacterJoint& j) {
    auto jp = std::make_unique<JointProxy>();
    jp->world = this;
    jp->joint = &j;
    j.proxy_ = jp.get();
    joints_.push_back(std::move(jp));
}

void BulletWorld::remove_joint(CharacterJoint& j) {
    JointProxy* jp = j.proxy_;
    if (!jp) return;
    drop_constraint(*jp);
    j.proxy_ = nullptr;
    erase_owned(joints_, jp);
}

// --- structure --------------------------------------------------------------------------

BodyProxy* BulletWorld::home_of(const Component& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->game_object().get_component<Rigidbody>(); rb && rb->proxy_)
            return rb->proxy_;
    return nullptr;
}

btRigidBody* BulletWorld::live_body(BodyProxy& p) {
    sync_structure();
    return p.body();
}

void BulletWorld::sync() {
    sync_structure();
    push_poses();
    sync_joints();
}

void BulletWorld::sync_structure() {
    if (!structure_dirty_) return;
    if (rehome_all_) {
        rehome_all_ = false;
        for (auto& cp : colliders_)
            if (cp->placed && home_of(*cp->collider) != cp->home) unplace(*cp);
    }
    for (auto& cp : colliders_)
        if (!cp->placed) place(*cp, home_of(*cp->collider));
    for (auto& wp : wheels_) {
        BodyProxy* want = home_of(*wp->wheel);
        if (want == wp->home) continue;
        detach_wheel(*wp);
        if (want) {
            wp->home = want;
            insert_by_id(want->wheels, wp.get());
            want->vehicle_dirty = true;
        }
    }
    for (auto& bp : bodies_)
        if (bp->shape_dirty) rebuild_body(*bp);
    for (auto& bp : bodies_)
        if (bp->vehicle_dirty) rebuild_vehicle(*bp);
    structure_dirty_ = false;
}

void BulletWorld::place(ColliderProxy& cp, BodyProxy* home) {
    Collider& c = *cp.collider;
    cp.home = home;
    cp.trigger = c.is_trigger();
    cp.placed = true;
    if (home && !cp.trigger) {
        insert_by_id(home->solids, &cp);
        home->shape_dirty = true;
        return;
    }
    auto o = std::make_unique<PhysObject>();
    o->kind = cp.trigger ? ObjectKind::Trigger : ObjectKind::Static;
    o->body = home;
    o->colliders = {&cp};
    o->shape = make_collision_shape(c.shape(), c.transform().lossy_scale());
    o->object = std::make_unique<btCollisionObject>();
    btCollisionObject* co = o->object.get();
    co->setCollisionShape(o->shape.get());
    co->setUserPointer(o.get());
    int flags = home ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (cp.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    co->setFriction(c.friction());
    co->setRestitution(c.bounciness());
    btTransform pose = collider_pose(c);
    co->setWorldTransform(pose);
    co->setInterpolationWorldTransform(pose);
    dynamics_->addCollisionObject(co);
    // A carried trigger is as awake as the body it rides on; static ones never move by
    // themselves, so their bounds are left alone until we move them.
    co->forceActivationState(home ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o->in_world = true;
    o->synced_version = c.transform().world_version();
    o->scale = c.transform().lossy_scale();
    cp.own = std::move(o);
    if (home) {
        insert_by_id(home->triggers, &cp);
    } else {
        loose_.push_back(&cp);
        ++static_inserts_;
    }
}

void BulletWorld::unplace(ColliderProxy& cp) {
    if (!cp.placed) return;
    if (cp.own) {
        remove_from_world(*cp.own);
        if (!cp.home) {
            erase_value(loose_, &cp);
            if (cp.own->moving) erase_value(moving_, &cp);
        }
        cp.own.reset();
    }
    if (cp.home) {
        if (cp.trigger) {
            erase_value(cp.home->triggers, &cp);
        } else {
            erase_value(cp.home->solids, &cp);
            for (ColliderProxy*& x : cp.home->obj.colliders)
                if (x == &cp) x = nullptr;
            cp.home->shape_dirty = true;
        }
    }
    cp.home = nullptr;
    cp.placed = false;
    structure_dirty_ = true;
}

void BulletWorld::remove_from_world(PhysObject& o) {
    if (!o.in_world) return;
    wake_touching(o.object.get());
    if (o.kind == ObjectKind::Body)
        dynamics_->removeRigidBody(static_cast<btRigidBody*>(o.object.get()));
    else
        dynamics_->removeCollisionObject(o.object.get());
    o.in_world = false;
}

void BulletWorld::wake_touching(btCollisionObject* o) {
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == o   ? m->getBody1()
                                         : m->getBody1() == o ? m->getBody0()
                                                              : nullptr;
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void BulletWorld::rebuild_body(BodyProxy& p) {
    Rigidbody& rb = *p.rb;
    const Transform& t = rb.transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();

    btRigidBody* b = p.body();
    if (b && p.obj.in_world) remove_from_world(p.obj);

    struct Part {
        ColliderProxy* cp;
        Vec3 pos;
        Quat rot;
        std::unique_ptr<btCollisionShape> shape;
        float volume;
    };
    std::vector<Part> parts;
    for (ColliderProxy* cp : p.solids) {
        const Collider& c = *cp->collider;
        Vec3 scale = c.transform().lossy_scale();
        ColliderShape s = c.shape();
        part_pose(c, t, cp->part_pos, cp->part_rot);
        parts.push_back({cp, cp->part_pos, cp->part_rot, make_collision_shape(s, scale),
                         shape_volume(s, scale)});
    }

    Vec3 com;
    if (rb.auto_center_of_mass_) {
        float total = 0;
        Vec3 sum;
        for (const Part& part : parts) {
            sum += part.pos * part.volume;
            total += part.volume;
        }
        if (total > 0) com = sum / total;
    } else {
        com = rb.center_of_mass_.scaled(t.lossy_scale());
    }
    p.com = com;

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    std::vector<std::unique_ptr<btCollisionShape>> owned;
    std::vector<ColliderProxy*> order;
    for (Part& part : parts) {
        compound->addChildShape(to_bt(part.pos - com, part.rot), part.shape.get());
        owned.push_back(std::move(part.shape));
        order.push_back(part.cp);
    }
    p.obj.solid_free = parts.empty();
    if (parts.empty()) {
        // Bullet wants a shape; this one never pairs with anything (see PairFilter).
        auto dot = std::make_unique<btSphereShape>(0.05f);
        compound->addChildShape(btTransform::getIdentity(), dot.get());
        owned.push_back(std::move(dot));
    }

    if (!b) {
        btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, kMinMass), nullptr,
                                                      compound.get());
        p.obj.object = std::make_unique<btRigidBody>(info);
        b = p.body();
        b->setUserPointer(&p.obj);
        b->setLinearVelocity(to_bt(rb.velocity_));
        b->setAngularVelocity(to_bt(rb.angular_velocity_));
    } else {
        b->setCollisionShape(compound.get());
    }
    // The old shapes go only now that the body has let go of them.
    p.obj.shape = std::move(compound);
    p.obj.parts = std::move(owned);
    p.obj.colliders = std::move(order);

    const Collider* first = p.solids.empty() ? nullptr : p.solids.front()->collider;
    b->setFriction(first ? first->friction() : 0.6f);
    b->setRestitution(first ? first->bounciness() : 0.0f);
    btTransform frame = to_bt(pos + rot * com, rot);
    b->setWorldTransform(frame);
    b->setInterpolationWorldTransform(frame);
    apply_body_settings(p);
    dynamics_->addRigidBody(b);
    p.obj.in_world = true;
    p.synced_version = t.world_version();
    p.scale = t.lossy_scale();
    p.shape_dirty = false;
    note_part_versions(p);
    move_carried_triggers(p);
    for (auto& j : joints_)
        if (j->a == &p || j->b == &p) j->dirty = true;
}

void BulletWorld::apply_body_settings(BodyProxy& p) {
    btRigidBody* b = p.body();
    const Rigidbody& rb = *p.rb;
    bool kinematic = rb.kinematic_;
    if (kinematic) {
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        float mass = std::max(rb.mass_, kMinMass);
        btVector3 inertia(0, 0, 0);
        p.obj.shape->calculateLocalInertia(mass, inertia);
        b->setMassProps(mass, inertia);
    }
    b->updateInertiaTensor();
    // setMassProps(0) marks the body static; ours is kinematic, moved only by the game.
    int flags = b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    flags = kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                      : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);

    bool gravity = rb.use_gravity_ && !kinematic;
    b->setFlags(gravity ? b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                        : b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(gravity ? dynamics_->getGravity() : btVector3(0, 0, 0));

    auto free_axis = [&](RigidbodyConstraints f) -> btScalar {
        return has(rb.constraints_, f) ? 0 : 1;
    };
    btVector3 linear(free_axis(RigidbodyConstraints::FreezePositionX),
                     free_axis(RigidbodyConstraints::FreezePositionY),
                     free_axis(RigidbodyConstraints::FreezePositionZ));
    btVector3 angular(free_axis(RigidbodyConstraints::FreezeRotationX),
                      free_axis(RigidbodyConstraints::FreezeRotationY),
                      free_axis(RigidbodyConstraints::FreezeRotationZ));
    b->setLinearFactor(linear);
    b->setAngularFactor(angular);
    b->setLinearVelocity(b->getLinearVelocity() * linear);
    b->setAngularVelocity(b->getAngularVelocity() * angular);
    // Drag is ours (see step()); Bullet's damping has another formula.
    b->setDamping(0, 0);
    // Small bodies (projectiles, props) are swept when a step moves them further than their
    // thinnest half: they would pass through thin walls.
    btVector3 lo, hi;
    p.obj.shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * btScalar(0.5);
    btScalar thin = half[half.minAxis()];
    bool small = !kinematic && !p.obj.solid_free && half.length() <= kSmallBody;
    b->setCcdMotionThreshold(small ? thin : 0);
    b->setCcdSweptSphereRadius(small ? thin * btScalar(0.8) : 0);
    p.has_kinematic_from = false;
    b->setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (!p.wheels.empty()) {
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
}

// --- vehicles -----------------------------------------------------------------------------

void BulletWorld::detach_wheel(WheelProxy& wp) {
    if (wp.home) {
        erase_value(wp.home->wheels, &wp);
        wp.home->vehicle.reset();
        wp.home->vehicle_dirty = true;
        structure_dirty_ = true;
    }
    wp.home = nullptr;
    wp.index = -1;
    wp.ground = nullptr;
    wp.ground_object = nullptr;
    WheelCollider& w = *wp.wheel;
    w.grounded_ = false;
    w.hit_ = WheelHit{};
    w.rpm_ = 0;
}

void BulletWorld::rebuild_vehicle(BodyProxy& p) {
    p.vehicle_dirty = false;
    p.vehicle.reset();
    btRigidBody* b = p.body();
    if (!b) return;
    if (p.wheels.empty()) {
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        return;
    }
    btRaycastVehicle::btVehicleTuning tuning;
    p.vehicle = std::make_unique<TyreVehicle>(*dynamics_, p);
    p.vehicle->setCoordinateSystem(0, 1, 2);
    for (std::size_t i = 0; i < p.wheels.size(); ++i) {
        WheelProxy& wp = *p.wheels[i];
        const WheelCollider& w = *wp.wheel;
        // Connection point and the rest are refreshed before every step.
        p.vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            std::max(w.suspension_distance, 0.001f), std::max(w.radius, 0.01f),
                            tuning, true);
        wp.index = static_cast<int>(i);
    }
    b->forceActivationState(DISABLE_DEACTIVATION);
}

void BulletWorld::prepare_vehicle(BodyProxy& p, float dt) {
    TyreVehicle* v = p.vehicle.get();
    const Rigidbody& rb = *p.rb;
    float mass = std::max(rb.mass_, kMinMass);
    const Transform& t = rb.transform();
    Vec3 pos = t.position();
    Quat inv = t.rotation().inverse();
    for (std::size_t i = 0; i < p.wheels.size(); ++i) {
        WheelProxy& wp = *p.wheels[i];
        WheelCollider& w = *wp.wheel;
        if (!std::isfinite(w.motor_torque) || !std::isfinite(w.brake_torque) ||
            !std::isfinite(w.steer_angle) || !std::isfinite(w.grip_multiplier)) {
            report_fault(&w, "physics step", "NaN or infinite wheel torque, angle or grip refused");
            w.motor_torque = w.brake_torque = w.steer_angle = 0;
            w.grip_multiplier = 1;
        }
        int k = static_cast<int>(i);
        btWheelInfo& wi = v->getWheelInfo(k);
        Vec3 anchor = w.transform().transform_point(w.center);
        wi.m_chassisConnectionPointCS = to_bt(inv * (anchor - pos) - p.com);
        float travel = std::max(0.001f, w.suspension_distance);
        float radius = std::max(0.01f, w.radius);
        wi.m_suspensionRestLength1 = travel;
        wi.m_maxSuspensionTravelCm = travel * 100;
        wi.m_wheelsRadius = radius;
        // Bullet's suspension constants are per unit of chassis mass.
        wi.m_suspensionStiffness = std::max(0.0f, w.spring) / mass;
        wi.m_wheelsDampingCompression = wi.m_wheelsDampingRelaxation =
            std::max(0.0f, w.damper) / mass;
        wi.m_maxSuspensionForce = BT_LARGE_FLOAT;
        wi.m_steering = w.steer_angle * kDeg2Rad;
        wp.layer_mask = w.layer_mask;
        wp.grip = std::max(0.0f, w.friction * w.grip_multiplier);
        wp.brake_force = std::max(0.0f, w.brake_torque) / radius;
        wp.drive_force = w.motor_torque / radius;
    }
    if (!rb.kinematic_) {
        v->updateVehicle(dt);
        return;
    }
    // A kinematic chassis has no mass for Bullet to push: feel for the ground only.
    for (int k = 0; k < v->getNumWheels(); ++k) {
        btWheelInfo& wi = v->getWheelInfo(k);
        v->cast_wheel(k);
        const WheelCollider& w = *p.wheels[static_cast<std::size_t>(k)]->wheel;
        float compression = wi.getSuspensionRestLength() - wi.m_raycastInfo.m_suspensionLength;
        wi.m_wheelsSuspensionForce =
            wi.m_raycastInfo.m_isInContact ? std::max(0.0f, w.spring * compression) : 0.0f;
        wi.m_deltaRotation = 0;
        wi.m_skidInfo = 1;
    }
}

void BulletWorld::read_wheels(BodyProxy& p, float dt) {
    TyreVehicle* v = p.vehicle.get();
    btRigidBody* b = p.body();
    const btMatrix3x3& basis = b->getWorldTransform().getBasis();
    const btVector3 right = basis.getColumn(0), ahead = basis.getColumn(2);
    for (std::size_t i = 0; i < p.wheels.size(); ++i) {
        WheelProxy& wp = *p.wheels[i];
        WheelCollider& w = *wp.wheel;
        int k = static_cast<int>(i);
        const btWheelInfo& wi = v->getWheelInfo(k);
        bool contact = wi.m_raycastInfo.m_isInContact && wp.ground;
        btScalar c = std::cos(wi.m_steering), s = std::sin(wi.m_steering);
        btVector3 side = right * c - ahead * s;
        WheelHit hit;
        hit.forward_dir = from_bt(ahead * c + right * s);
        hit.sideways_dir = from_bt(side);
        if (contact) {
            const btVector3& at = wi.m_raycastInfo.m_contactPointWS;
            hit.point = from_bt(at);
            hit.normal = from_bt(wi.m_raycastInfo.m_contactNormalWS);
            hit.force = std::max(0.0f, static_cast<float>(wi.m_wheelsSuspensionForce));
            hit.collider = wp.ground->collider;
            hit.skid = clamp01(1 - wi.m_skidInfo);
            btVector3 rel = b->getVelocityInLocalPoint(at - b->getCenterOfMassPosition()) -
                            object_point_velocity(*wp.ground_object, at);
            hit.sideways_slip = rel.dot(side);
        }
        w.grounded_ = contact;
        w.hit_ = hit;
        w.rpm_ = dt > 0 ? wi.m_deltaRotation / dt * 60.0f / (2 * kPi) : 0;
        v->updateWheelTransform(k, false);
        const btTransform& pose = v->getWheelTransformWS(k);
        w.pose_position_ = from_bt(pose.getOrigin());
        w.pose_rotation_ = from_bt(pose.getRotation()).normalized();
        w.has_pose_ = true;
    }
}

// --- joints -----------------------------------------------------------------------------

void BulletWorld::sync_joints() {
    for (auto& jp : joints_) {
        const CharacterJoint& j = *jp->joint;
        Rigidbody* own = j.get_component<Rigidbody>();
        BodyProxy* a = own ? own->proxy_ : nullptr;
        Rigidbody* want = j.connected_body.get();
        BodyProxy* b = want ? want->proxy_ : nullptr;
        if (!jp->dirty && jp->a == a && jp->b == b && jp->wanted_b == want) continue;
        drop_constraint(*jp);
        jp->a = a;
        jp->b = b;
        jp->wanted_b = want;
        jp->dirty = false;
        if (!a || !a->body() || a == b || (want && (!b || !b->body()))) continue;
        make_constraint(*jp);
    }
}

void BulletWorld::drop_constraint(JointProxy& jp) {
    if (!jp.constraint) return;
    dynamics_->removeConstraint(jp.constraint.get());
    jp.constraint.reset();
}

void BulletWorld::make_constraint(JointProxy& jp) {
    const CharacterJoint& j = *jp.joint;
    const Transform& t = j.transform();
    Vec3 x = (t.rotation() * j.axis).normalized();
    if (x.sqr_length() == 0) x = t.right();
    Vec3 z = x.cross(t.rotation() * j.swing_axis).normalized();
    if (z.sqr_length() == 0)
        z = x.cross(std::fabs(x.y) < 0.9f ? Vec3::up() : Vec3::forward()).normalized();
    Vec3 y = z.cross(x);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform anchor(basis, to_bt(t.transform_point(j.anchor)));

    btRigidBody* a = jp.a->body();
    btRigidBody* b = jp.b ? jp.b->body() : &btTypedConstraint::getFixedBody();
    btTransform frame_a = a->getWorldTransform().inverse() * anchor;
    btTransform frame_b = b->getWorldTransform().inverse() * anchor;
    auto c = std::make_unique<btConeTwistConstraint>(*a, *b, frame_a, frame_b);
    c->setLimit(std::max(0.0f, j.swing_limit) * kDeg2Rad,
                std::max(0.0f, j.swing_limit_2) * kDeg2Rad,
                std::max(0.0f, j.twist_limit) * kDeg2Rad);
    dynamics_->addConstraint(c.get(), !j.enable_collision);
    a->activate(true);
    if (jp.b) b->activate(true);
    jp.constraint = std::move(c);
}

// --- stepping -----------------------------------------------------------------------------

void BulletWorld::push_poses() {
    for (auto& bp : bodies_) {
        if (!bp->body()) continue;
        const Transform& t = bp->rb->transform();
        if (t.world_version() != bp->synced_version) {
            if (pose_refused(*bp->rb, t)) {
                bp->synced_version = t.world_version();
                continue;
            }
            if (t.lossy_scale() != bp->scale) {
                rebuild_body(*bp);  // a rescaled body gets new shapes
                continue;
            }
            teleport(*bp);
        }
        follow_moved_parts(*bp);
    }
    for (ColliderProxy* cp : loose_) {
        const Transform& t = cp->collider->transform();
        PhysObject& o = *cp->own;
        if (t.world_version() == o.synced_version) continue;
        if (pose_refused(*cp->collider, t)) {
            o.synced_version = t.world_version();
            continue;
        }
        if (t.lossy_scale() != o.scale) reshape_loose(*cp);
        btCollisionObject* co = o.object.get();
        if (!o.moving) {
            // From now on its motion over each step is measured, for what it hits.
            o.moving = true;
            o.motion_from = co->getWorldTransform();
            moving_.push_back(cp);
        }
        btTransform pose = collider_pose(*cp->collider);
        co->setWorldTransform(pose);
        co->setInterpolationWorldTransform(pose);
        // Once moved, it counts as moving from then on: awake, so that it meets (and wakes)
        // sleeping bodies it runs into.
        int flags = co->getCollisionFlags();
        if (flags & btCollisionObject::CF_STATIC_OBJECT) {
            co->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
            co->forceActivationState(ACTIVE_TAG);
        }
        dynamics_->updateSingleAabb(co);
        wake_touching(co);
        o.synced_version = t.world_version();
    }
}

bool BulletWorld::pose_refused(const Component& c, const Transform& t) {
    if (finite(t.position()) && finite(t.rotation()) && finite(t.lossy_scale())) return false;
    report_fault(&c, "physics step", "NaN or infinite position, rotation or scale refused");
    return true;
}

void BulletWorld::measure_motion(float dt) {
    for (ColliderProxy* cp : moving_) {
        PhysObject& o = *cp->own;
        const btTransform& now = o.object->getWorldTransform();
        btTransformUtil::calculateVelocity(o.motion_from, now, dt, o.linear, o.angular);
        o.motion_from = now;
    }
    for (auto& bp : bodies_) {
        btRigidBody* b = bp->body();
        if (!b || !bp->obj.in_world) continue;
        if (!bp->rb->kinematic_) {
            bp->has_kinematic_from = false;
            continue;
        }
        // A kinematic body moves at the speed the game moved it over the last step (Bullet
        // works out the same from the interpolation frame).
        const btTransform now = b->getWorldTransform();
        btVector3 linear(0, 0, 0), angular(0, 0, 0);
        if (bp->has_kinematic_from) {
            btTransformUtil::calculateVelocity(bp->kinematic_from, now, dt, linear, angular);
            b->setInterpolationWorldTransform(bp->kinematic_from);
        }
        b->setLinearVelocity(linear);
        b->setAngularVelocity(angular);
        bp->kinematic_from = now;
        bp->has_kinematic_from = true;
    }
}

void BulletWorld::reshape_loose(ColliderProxy& cp) {
    PhysObject& o = *cp.own;
    remove_from_world(o);
    auto shape = make_collision_shape(cp.collider->shape(), cp.collider->transform().lossy_scale());
    o.object->setCollisionShape(shape.get());
    o.shape = std::move(shape);
    o.scale = cp.collider->transform().lossy_scale();
    dynamics_->addCollisionObject(o.object.get());
    o.in_world = true;
}

// A part the game moved within its body (a child object) is re-placed in the compound.
void BulletWorld::follow_moved_parts(BodyProxy& p) {
    auto* compound = static_cast<btCompoundShape*>(p.obj.shape.get());
    const Transform& body = p.rb->transform();
    bool moved = false;
    for (std::size_t i = 0; i < p.obj.colliders.size(); ++i) {
        ColliderProxy* cp = p.obj.colliders[i];
        if (!cp) continue;
        std::uint32_t version = cp->collider->transform().world_version();
        if (version == cp->part_version) continue;
        cp->part_version = version;
        Vec3 pos;
        Quat rot;
        part_pose(*cp->collider, body, pos, rot);
        if (pos == cp->part_pos && rot == cp->part_rot) continue;
        cp->part_pos = pos;
        cp->part_rot = rot;
        compound->updateChildTransform(static_cast<int>(i), to_bt(pos - p.com, rot));
        moved = true;
    }
    if (moved && p.obj.in_world) {
        p.body()->activate(true);
        dynamics_->updateSingleAabb(p.body());
    }
}

void BulletWorld::note_part_versions(BodyProxy& p) {
    for (ColliderProxy* cp : p.obj.colliders)
        if (cp) cp->part_version = cp->collider->transform().world_version();
}

void BulletWorld::teleport(BodyProxy& p) {
    btRigidBody* b = p.body();
    const Transform& t = p.rb->transform();
    Quat r = t.rotation();
    btTransform frame = to_bt(t.position() + r * p.com, r);
    b->setWorldTransform(frame);
    b->setInterpolationWorldTransform(frame);
    if (p.rb->kinematic_) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    }
    b->activate(true);
    if (p.obj.in_world) {
        dynamics_->updateSingleAabb(b);
        wake_touching(b);
    }
    p.synced_version = t.world_version();
    move_carried_triggers(p);
}

void BulletWorld::move_carried_triggers(BodyProxy& p) {
    for (ColliderProxy* cp : p.triggers) {
        btCollisionObject* co = cp->own->object.get();
        btTransform pose = collider_pose(*cp->collider);
        co->setWorldTransform(pose);
        co->setInterpolationWorldTransform(pose);
        dynamics_->updateSingleAabb(co);
    }
}

void BulletWorld::write_back() {
    for (auto& bp : bodies_) {
        btRigidBody* b = bp->body();
        if (!b || !bp->obj.in_world || bp->rb->kinematic_) continue;
        // A body that fell asleep in this step still moved in it.
        if (!bp->was_active && !b->isActive()) continue;
        const btTransform& frame = b->getWorldTransform();
        Quat r = from_bt(frame.getRotation());
        Vec3 pos = from_bt(frame.getOrigin()) - r * bp->com;
        Transform& t = bp->rb->transform();
        t.set_position_and_rotation(pos, r);
        bp->synced_version = t.world_version();
        note_part_versions(*bp);
        move_carried_triggers(*bp);
    }
}

void BulletWorld::step(float dt) {
    sync();
    measure_motion(dt);
    for (auto& bp : bodies_) {
        btRigidBody* b = bp->body();
        if (!b || !bp->obj.in_world) continue;
        const Rigidbody& rb = *bp->rb;
        bp->was_active = b->isActive();
        if (!rb.kinematic_ && b->isActive()) {
            float keep = std::max(0.0f, 1 - rb.drag_ * dt);
            float keep_spin = std::max(0.0f, 1 - rb.angular_drag_ * dt);
            if (keep != 1) b->setLinearVelocity(b->getLinearVelocity() * keep);
            btVector3 spin =
                b->getAngularVelocity() * keep_spin + bp->pending_spin * dt * b->getAngularFactor();
            b->setAngularVelocity(spin);
        }
        bp->pending_spin.setZero();
        bp->step_linear = b->getLinearVelocity();
        bp->step_angular = b->getAngularVelocity();
        bp->step_com = b->getCenterOfMassPosition();
    }
    // Wheels push the chassis before the step (Bullet would do it after, as an action,
    // leaving the chassis' velocity off by a step of gravity at rest).
    for (auto& bp : bodies_)
        if (bp->vehicle && bp->obj.in_world) prepare_vehicle(*bp, dt);

    dynamics_->stepSimulation(dt, 1, dt);
    ++steps_;
    sweep_small_bodies();
    keep_broadphase_balanced();

    write_back();
    for (auto& bp : bodies_)
        if (bp->vehicle && bp->obj.in_world) read_wheels(*bp, dt);

    std::vector<ContactEvent> events;
    scan_contacts(events);
    contacts_.deliver(events);
}

namespace {

// What a swept small body may stop at: solids other than its own body.
class SweepStop : public btCollisionWorld::ClosestConvexResultCallback {
  public:
    SweepStop(const btVector3& from, const btVector3& to, const BodyProxy& self)
        : ClosestConvexResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysObject* o =
            object_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return o && o->in_world && !o->solid_free && o->body != &self_ &&
               o->kind != ObjectKind::Trigger;
    }

  private:
    const BodyProxy& self_;
};

// Every trigger a swept small body passes on its way.
class SweepTriggers : public btCollisionWorld::ConvexResultCallback {
  public:
    SweepTriggers(const BodyProxy& self, std::vector<ColliderProxy*>& out)
        : self_(self), out_(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysObject* o =
            object_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return o && o->in_world && o->kind == ObjectKind::Trigger && o->body != &self_;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const PhysObject* o = object_of(r.m_hitCollisionObject);
        if (o && !o->colliders.empty() && o->colliders[0] &&
            std::find(out_.begin(), out_.end(), o->colliders[0]) == out_.end())
            out_.push_back(o->colliders[0]);
        return m_closestHitFraction;  // keep looking: all of them
    }

  private:
    const BodyProxy& self_;
    std::vector<ColliderProxy*>& out_;
};

}  // namespace

// Bullet sweeps only convex bodies, and ours are compounds: small bodies that moved further
// than their thinnest half in this step are swept here, and stopped at the first solid
// they would have passed (the contact in the next step stops them for good).
void BulletWorld::keep_broadphase_balanced() {
    // Bullet inserts static objects one by one into its static tree and never rebalances it:
    // a track laid piece by piece becomes a tree as deep as it is long.
    if (static_inserts_ >= kStaticBatch && static_inserts_ * 10 >= loose_.size()) {
        static_inserts_ = 0;
        optimize_at_ = steps_ + 3;  // Bullet moves still objects to the static tree in 2
    }
    if (steps_ != optimize_at_) return;
    static_cast<btDbvtBroadphase*>(broadphase_.get())->optimize();
    optimize_at_ = -1;
}

void BulletWorld::sweep_small_bodies() {
    for (auto& bp : bodies_) {
        btRigidBody* b = bp->body();
        if (!b || !bp->obj.in_world || bp->rb->kinematic_) continue;
        btScalar threshold = b->getCcdMotionThreshold();
        if (threshold <= 0 || !bp->was_active) continue;
        const btVector3 from = bp->step_com;
        btTransform frame = b->getWorldTransform();
        const btVector3 to = frame.getOrigin();
        if ((to - from).length2() <= threshold * threshold) continue;
        btSphereShape sphere(b->getCcdSweptSphereRadius());
        SweepStop stop(from, to, *bp);
        btTransform start(frame.getBasis(), from);
        dynamics_->convexSweepTest(&sphere, start, frame, stop);
        btVector3 end = stop.hasHit() ? from.lerp(to, stop.m_closestHitFraction) : to;
        // Triggers passed on the way count as touched in this step.
        ColliderProxy* part = bp->obj.colliders.empty() ? nullptr : bp->obj.colliders[0];
        if (part) {
            std::vector<ColliderProxy*> passed;
            SweepTriggers triggers(*bp, passed);
            dynamics_->convexSweepTest(&sphere, start, btTransform(frame.getBasis(), end),
                                       triggers);
            for (ColliderProxy* t : passed) swept_triggers_.push_back({part, t});
        }
        if (!stop.hasHit()) continue;
        frame.setOrigin(end);
        b->setWorldTransform(frame);
        b->setInterpolationWorldTransform(frame);
        dynamics_->updateSingleAabb(b);
    }
}

void BulletWorld::scan_contacts(std::vector<ContactEvent>& out) {
    contacts_.begin_scan();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const PhysObject* o0 = object_of(m->getBody0());
        const PhysObject* o1 = object_of(m->getBody1());
        if (!o0 || !o1) continue;
        bool trigger = o0->kind == ObjectKind::Trigger || o1->kind == ObjectKind::Trigger;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            float d = pt.getDistance();
            if (trigger ? d >= 0 : d > kTouchSlop) continue;
            ColliderProxy* c0 = resolve(*o0, pt.m_index0);
            ColliderProxy* c1 = resolve(*o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            ContactTracker::Pair& pair = contacts_.touch(c0, c1, trigger);
            if (trigger) break;  // one overlapping point settles it
            bool flip = pair.a != c0;
            // Bullet's normal points from body 1 toward body 0.
            Vec3 normal = from_bt(pt.m_normalWorldOnB);
            if (flip) normal = -normal;
            Vec3 point =
                (from_bt(pt.getPositionWorldOnA()) + from_bt(pt.getPositionWorldOnB())) * 0.5f;
            pair.contacts.push_back({point, normal, d});
            pair.impulse += normal * pt.getAppliedImpulse();
            if (!pair.has_velocity) {
                const PhysObject& oa = flip ? *o1 : *o0;
                const PhysObject& ob = flip ? *o0 : *o1;
                pair.relative_velocity = step_velocity(ob, point) - step_velocity(oa, point);
                pair.has_velocity = true;
            }
        }
    }
    for (auto [part, trigger] : swept_triggers_) contacts_.touch(part, trigger, true);
    swept_triggers_.clear();
    contacts_.collect(out);
}

// --- queries ------------------------------------------------------------------------------

bool BulletWorld::raycast(const RayQuery& q, RaycastHit& hit) {
    if (!finite(q.origin) || !finite(q.direction) || std::isnan(q.max_distance))
        throw ContentFault("ray cast with a NaN or infinite origin, direction or length");
    sync();
    Vec3 dir = q.direction.normalized();
    if (dir.sqr_length() == 0 || !(q.max_distance > 0) || dynamics_->getNumCollisionObjects() == 0)
        return false;
    // No need to look past the farthest corner of everything there is (an unlimited ray
    // stays finite, and the hit distance keeps its precision). Summed in double over the
    // axes: squaring far-off coordinates in float overflows.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    double reach = 0;
    for (int c = 0; c < 8; ++c) {
        double dx = double((c & 1 ? hi : lo).x()) - q.origin.x;
        double dy = double((c & 2 ? hi : lo).y()) - q.origin.y;
        double dz = double((c & 4 ? hi : lo).z()) - q.origin.z;
        reach = std::max(reach, std::fabs(dx) + std::fabs(dy) + std::fabs(dz));
    }
    double limit = std::min<double>(reach + 1, std::numeric_limits<float>::max() / 4);
    float length = static_cast<float>(std::min<double>(q.max_distance, limit));
    btVector3 from = to_bt(q.origin), to = to_bt(q.origin + dir * length);
    ColliderRay ray(from, to, q.layer_mask, q.hit_triggers);
    ray.cast(*dynamics_);
    ColliderProxy* cp = ray.hit_collider();
    if (!cp) return false;
    hit.point = from_bt(ray.point());
    hit.normal = from_bt(ray.normal());
    hit.distance = ray.fraction() * length;
    hit.collider = cp->collider;
    hit.rigidbody = cp->home ? cp->home->rb : nullptr;
    return true;
}

Vec3 BulletWorld::gravity() const {
    return from_bt(dynamics_->getGravity());
}

void BulletWorld::set_gravity(Vec3 g) {
    dynamics_->setGravity(to_bt(g));
    for (auto& bp : bodies_)
        if (bp->body()) apply_body_settings(*bp);
}

}  // namespace sr
