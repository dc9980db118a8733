// Bodies and shapes: registration, the structure built from it, and settings.

#include "platform/physics/BulletWorld.h"

#include "platform/physics/BulletWorldDetail.h"
#include "platform/physics/TriggerOverlap.h"

namespace sr {

using namespace bw;

namespace {

// Who may meet whom, asked when two bounding boxes first overlap. Solid contacts need a
// moving body on one side; trigger contacts need a body (of any kind) on one side.
class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysObject* a = object_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysObject* b = object_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // An object with no PhysObject, or a body with no solid collider, pairs with nothing; the
        // latter carries a placeholder sphere that must not touch.
        if (!a || !b || a->solid_free || b->solid_free) return false;
        if (a->body && a->body == b->body) return false;  // parts of one body
        bool ta = a->kind == ObjectKind::Trigger, tb = b->kind == ObjectKind::Trigger;
        if (!ta && !tb) return dynamic(*a) || dynamic(*b);
        // A loose trigger thus pairs with a kinematic body, but not with a static collider, where
        // both body pointers are null.
        return a->body || b->body;
    }
};

// Bullet's default pools hold 4,096 manifolds and contact algorithms each, zeroed up front
// (megabytes, a good part of the process's start); a level uses a few hundred, and past the
// pool Bullet allocates one at a time.
btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

BulletWorld::BulletWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(pool_sizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      filter_(std::make_unique<PairFilter>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                config_.get())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    // The stock algorithms for box against sphere are fetched and wrapped. Bullet looks an
    // algorithm up by the ordered pair of shape types, so both orders are registered, and the
    // wrappers are kept in members because the dispatcher holds plain pointers.
    box_ball_trigger_ = std::make_unique<TriggerOverlapCreateFunc>(
        config_->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE));
    ball_box_trigger_ = std::make_unique<TriggerOverlapCreateFunc>(
        config_->getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                             box_ball_trigger_.get());
    dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             ball_box_trigger_.get());
    dynamics_->setGravity(btVector3(0, kGravity, 0));
    // Static objects and resting bodies keep their bounds; we refresh what we move.
    dynamics_->setForceUpdateAllAabbs(false);
}

// Constraints go first, since they refer to bodies, then vehicles, bodies and separate collision
// objects, and last the proxies that own them. Components can outlive this world, so their proxy
// pointers are cleared; a later remove_collider or remove_body then finds null and returns.
BulletWorld::~BulletWorld() {
    for (auto& j : joints_) {
        drop_constraint(*j);
        j->joint->run_->proxy = nullptr;
    }
    for (auto& w : wheels_) w->wheel->run_->proxy = nullptr;
    for (auto& b : bodies_) {
        b->vehicle.reset();
        if (b->obj.in_world) dynamics_->removeRigidBody(b->body());
        b->rb->run_->proxy = nullptr;
    }
    for (auto& [t, list] : watched_) const_cast<Transform*>(t)->watch() = {};
    for (auto& c : colliders_) {
        if (c->own && c->own->in_world) dynamics_->removeCollisionObject(c->own->object.get());
        c->collider->run_->proxy = nullptr;
    }
    joints_.clear();
    wheels_.clear();
    colliders_.clear();
    bodies_.clear();
}

// --- registration ---------------------------------------------------------------------

void BulletWorld::add_collider(Collider& c) {
    // Registers the collider without making a Bullet object. It waits in unplaced_ until
    // sync_structure runs, so a body added in between can still become its home. Ids grow with
    // each registration and later give the build order.
    auto cp = std::make_unique<ColliderProxy>();
    cp->world = this;
    cp->collider = &c;
    cp->transform = &c.transform();
    cp->object = &c.game_object();
    cp->id = ++next_id_;
    c.run_->proxy = cp.get();
    unplaced_.push_back(cp.get());
    colliders_.push_back(std::move(cp));
    structure_dirty_ = true;
}

// The exits are collected while the proxy is alive but delivered last, so that code they call
// finds the collider already gone. With notify false they are discarded.
void BulletWorld::remove_collider(Collider& c, bool notify) {
    ColliderProxy* cp = c.run_->proxy;
    if (!cp) return;
    std::vector<ContactEvent> exits;
    contacts_.drop(cp, false, exits);
    unplace(*cp);
    // unplace puts the proxy back on unplaced_; left there, the next sync_structure would reach a
    // freed proxy.
    erase_value(unplaced_, cp);
    c.run_->proxy = nullptr;
    // Searched from the end: a scene is torn down last made first.
    auto it = std::find_if(colliders_.rbegin(), colliders_.rend(),
                           [cp](const auto& u) { return u.get() == cp; });
    if (it != colliders_.rend()) colliders_.erase(std::next(it).base());
    if (notify) contacts_.deliver(exits);
}

// Rather than patching the Bullet object, this takes the collider out, and the next sync_structure
// places it anew with its current shape and trigger state. A collider not yet placed is waiting
// for that already.
void BulletWorld::collider_changed(Collider& c, bool trigger_changed) {
    ColliderProxy* cp = c.run_->proxy;
    if (!cp) return;
    std::vector<ContactEvent> exits;
    // A collider that turns into a trigger (or back) ends its pairs on both sides.
    if (trigger_changed) contacts_.drop(cp, true, exits);
    unplace(*cp);
    contacts_.deliver(exits);
}

// The btRigidBody is made later, by rebuild_body. Listing the body in new_bodies_ makes
// sync_structure look again at colliders and wheels already placed below it.
void BulletWorld::add_body(Rigidbody& rb) {
    auto p = std::make_unique<BodyProxy>();
    p->world = this;
    p->rb = &rb;
    p->transform = &rb.transform();
    p->id = ++next_id_;
    p->obj.kind = ObjectKind::Body;
    p->obj.body = p.get();
    rb.run_->proxy = p.get();
    watch_body(*p, rb.transform());
    bodies_.push_back(std::move(p));
    new_bodies_.push_back(&rb);
    structure_dirty_ = true;
}

void BulletWorld::remove_body(Rigidbody& rb) {
    BodyProxy* p = rb.run_->proxy;
    if (!p) return;
    // A Bullet constraint refers to its bodies, so it goes before the body does; the joint itself
    // stays registered.
    for (auto& j : joints_)
        if (j->a == p || j->b == p) {
            drop_constraint(*j);
            j->a = j->b = nullptr;
            j->dirty = true;
        }
    std::vector<WheelProxy*> wheels = p->wheels;
    for (WheelProxy* w : wheels) {
        detach_wheel(*w);
        homeless_wheels_.push_back(w);  // to a body further up, if there is one
    }
    erase_value(new_bodies_, &rb);
    erase_value(awake_, p);
    erase_value(woken_, p);
    // Its colliders stay registered and find their new home (a body further up, or none)
    // at the next step; their pairs carry on if they still touch.
    std::vector<ColliderProxy*> parts = p->solids;
    parts.insert(parts.end(), p->triggers.begin(), p->triggers.end());
    // unplace erases from solids and triggers and writes through the home pointer, so it needs the
    // copied list and has to run before erase_owned frees the proxy.
    for (ColliderProxy* cp : parts) unplace(*cp);
    remove_from_world(p->obj);
    unwatch_body(*p, *p->transform);
    // With the proxy cleared, home_of passes this body over and finds the next one up. The stored
    // velocities seed a newly built body, so zeroing them lets one registered again start at rest.
    rb.run_->proxy = nullptr;
    rb.run_->velocity = {};
    rb.run_->angular_velocity = {};
    erase_owned(bodies_, p);
    vehicles_dirty_ = true;
    structure_dirty_ = true;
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
    wp->transform = &w.transform();
    wp->id = ++next_id_;
    w.run_->proxy = wp.get();
    homeless_wheels_.push_back(wp.get());
    wheels_.push_back(std::move(wp));
    structure_dirty_ = true;
}

void BulletWorld::remove_wheel(WheelCollider& w) {
    WheelProxy* wp = w.run_->proxy;
    if (!wp) return;
    detach_wheel(*wp);
    erase_value(homeless_wheels_, wp);
    w.run_->proxy = nullptr;
    erase_owned(wheels_, wp);
}

void BulletWorld::add_joint(CharacterJoint& j) {
    auto jp = std::make_unique<JointProxy>();
    jp->world = this;
    jp->joint = &j;
    j.run_->proxy = jp.get();
    joints_.push_back(std::move(jp));
}

void BulletWorld::remove_joint(CharacterJoint& j) {
    JointProxy* jp = j.run_->proxy;
    if (!jp) return;
    drop_constraint(*jp);
    j.run_->proxy = nullptr;
    erase_owned(joints_, jp);
}

// --- structure --------------------------------------------------------------------------

BodyProxy* BulletWorld::home_of(const Component& c) const {
    // Starts at the component's own object and climbs, so the nearest registered body wins; a
    // Rigidbody without a proxy is passed over. For a collider, null means that it stands alone in
    // the world.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->game_object().get_component<Rigidbody>(); rb && rb->run_->proxy)
            return rb->run_->proxy;
    return nullptr;
}

btRigidBody* BulletWorld::live_body(BodyProxy& p) {
    sync_structure();
    btRigidBody* b = p.body();
    if (b) note_awake(p);
    return b;
}

void BulletWorld::note_awake(BodyProxy& p) {
    // The listed flag keeps a body from entering twice. New ones collect in woken_, so awake_
    // stays sorted by id until merge_awake.
    if (p.listed) return;
    p.listed = true;
    woken_.push_back(&p);
}

// Keeps awake_ in id order, whatever order bodies woke in: with 2, 5, 9 awake and 7, 3 woken, the
// result is 2, 3, 5, 7, 9. The middle is kept as an index because the insert may move the storage
// and invalidate iterators.
void BulletWorld::merge_awake() {
    if (woken_.empty()) return;
    auto by_id = [](const BodyProxy* a, const BodyProxy* b) { return a->id < b->id; };
    std::sort(woken_.begin(), woken_.end(), by_id);
    std::size_t mid = awake_.size();
    awake_.insert(awake_.end(), woken_.begin(), woken_.end());
    std::inplace_merge(awake_.begin(), awake_.begin() + static_cast<std::ptrdiff_t>(mid),
                       awake_.end(), by_id);
    woken_.clear();
}

void BulletWorld::sync() {
    sync_structure();
    push_poses();
    sync_joints();
}

// Does the pending work in order of dependence: loosen what a new body claims, place colliders,
// home wheels, rebuild bodies, then vehicles. Placing a solid marks its body's shape dirty, and
// the wheel pass fills the list that apply_body_settings reads, so both come before rebuild_body.
void BulletWorld::sync_structure() {
    if (!structure_dirty_) return;
    // A new body takes in the colliders and wheels below it (those not under a nearer body).
    for (Rigidbody* rb : new_bodies_) {
        for (Collider* c : rb->game_object().get_components_in_children<Collider>(true))
            if (ColliderProxy* cp = c->run_->proxy; cp && cp->placed && home_of(*c) != cp->home)
                unplace(*cp);
        for (WheelCollider* w : rb->game_object().get_components_in_children<WheelCollider>(true))
            if (w->run_->proxy && std::find(homeless_wheels_.begin(), homeless_wheels_.end(),
                                            w->run_->proxy) == homeless_wheels_.end())
                homeless_wheels_.push_back(w->run_->proxy);
    }
    new_bodies_.clear();
    // Built in registration order, whatever order they came loose in.
    std::sort(unplaced_.begin(), unplaced_.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->id < b->id; });
    std::vector<ColliderProxy*> pending;
    pending.swap(unplaced_);
    try {
        for (ColliderProxy* cp : pending)
            if (!cp->placed) place(*cp, home_of(*cp->collider));
    } catch (...) {
        flush_static_batch();  // what was placed is in the world
        throw;
    }
    flush_static_batch();
    pending.clear();
    if (unplaced_.empty()) unplaced_.swap(pending);  // keep the capacity
    std::sort(homeless_wheels_.begin(), homeless_wheels_.end(),
              [](const WheelProxy* a, const WheelProxy* b) { return a->id < b->id; });
    for (WheelProxy* wp : homeless_wheels_) {
        BodyProxy* want = home_of(*wp->wheel);
        if (want == wp->home) continue;
        detach_wheel(*wp);
        if (want) {
            wp->home = want;
            insert_by_id(want->wheels, wp);
            want->vehicle_dirty = true;
        }
    }
    homeless_wheels_.clear();
    for (auto& bp : bodies_)
        if (bp->shape_dirty) rebuild_body(*bp);
    for (auto& bp : bodies_)
        if (bp->vehicle_dirty) {
            rebuild_vehicle(*bp);
            note_awake(*bp);
        }
    // Cleared last, because unplace sets it again during the steps above.
    structure_dirty_ = false;
}

void BulletWorld::place(ColliderProxy& cp, BodyProxy* home) {
    Collider& c = *cp.collider;
    cp.home = home;
    cp.trigger = c.is_trigger();
    cp.placed = true;
    contacts_.restless();  // its pairs may rest or stir now
    // A solid under a body gets no Bullet object of its own: it becomes a child of the body's
    // compound shape when rebuild_body runs. Triggers, and solids without a body, go on to get a
    // separate object.
    if (home && !cp.trigger) {
        insert_by_id(home->solids, &cp);
        watch_body(*home, c.transform());
        home->shape_dirty = true;
        return;
    }
    auto o = std::make_unique<PhysObject>();
    o->kind = cp.trigger ? ObjectKind::Trigger : ObjectKind::Static;
    o->body = home;
    o->colliders = {&cp};
    o->single = &cp;
    o->shape = make_collision_shape(c.shape(), c.transform().lossy_scale());
    o->object = std::make_unique<btCollisionObject>();
    btCollisionObject* co = o->object.get();
    co->setCollisionShape(o->shape.get());
    co->setUserPointer(o.get());
    // A carried trigger is moved by our code, which Bullet calls kinematic; a loose object is
    // static. CF_NO_CONTACT_RESPONSE lets a trigger report overlaps without pushing anything.
    int flags = home ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (cp.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    co->setFriction(c.friction());
    co->setRestitution(c.bounciness());
    btTransform pose = collider_pose(c);
    co->setWorldTransform(pose);
    co->setInterpolationWorldTransform(pose);
    if (home || !bulk_static_) {
        flush_static_batch();
        dynamics_->addCollisionObject(co);
    } else {
        static_batch_.push_back(co);
    }
    // A carried trigger is as awake as the body it rides on; static ones never move by
    // themselves, so their bounds are left alone until we move them.
    co->forceActivationState(home ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Set for a batched object too, before it is really inserted, so sync_structure has to flush
    // the batch before anything tries to remove it.
    o->in_world = true;
    o->synced_version = c.transform().world_version();
    o->scale = c.transform().lossy_scale();
    cp.own = std::move(o);
    if (home) {
        insert_by_id(home->triggers, &cp);
    } else {
        ++loose_count_;
        watch(cp);
        ++static_inserts_;
    }
}

// Undoes place but keeps the proxy, which goes back to unplaced_ to be given a home again. A
// separate object has to leave the world before it is destroyed.
void BulletWorld::unplace(ColliderProxy& cp) {
    if (!cp.placed) return;
    contacts_.restless();
    if (cp.own) {
        remove_from_world(*cp.own);
        if (!cp.home) {
            --loose_count_;
            unwatch(cp);
            if (cp.own->moving) erase_value(moving_, &cp);
        }
        cp.own.reset();
    }
    if (cp.home) {
        if (cp.trigger) {
            erase_value(cp.home->triggers, &cp);
        } else {
            erase_value(cp.home->solids, &cp);
            unwatch_body(*cp.home, cp.collider->transform());
            // The entries run parallel to the children of the compound shape, which stays in use
            // until the rebuild. Nulling one keeps the others at their index: removing the middle
            // of three leaves first, null, third.
            for (ColliderProxy*& x : cp.home->obj.colliders)
                if (x == &cp) x = nullptr;
            cp.home->shape_dirty = true;
        }
    }
    cp.home = nullptr;
    cp.placed = false;
    unplaced_.push_back(&cp);
    structure_dirty_ = true;
}

void BulletWorld::remove_from_world(PhysObject& o) {
    if (!o.in_world) return;
    // Has to come before the removal, which discards the manifolds that tell who was touching.
    // Without it, a box asleep on a removed floor would stay asleep in the air.
    wake_touching(o.object.get());
    if (o.kind == ObjectKind::Body)
        dynamics_->removeRigidBody(static_cast<btRigidBody*>(o.object.get()));
    else
        dynamics_->removeCollisionObject(o.object.get());
    o.in_world = false;
}

void BulletWorld::wake_touching(btCollisionObject* o) {
    // Scans the manifolds of the whole world, so its cost grows with all contacts, not just this
    // object's. The object may stand on either side of a manifold.
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == o   ? m->getBody1()
                                         : m->getBody1() == o ? m->getBody0()
                                                              : nullptr;
        if (other && !other->isStaticOrKinematicObject()) {
            const_cast<btCollisionObject*>(other)->activate(true);
            const PhysObject* po = object_of(other);
            if (po && po->kind == ObjectKind::Body) note_awake(*po->body);
        }
    }
}

// Builds a compound shape from the body's solids and puts the body back into the world with it. An
// existing btRigidBody is reused, so it keeps its velocity unless the settings cut it, and
// pointers to it stay valid.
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

    // The automatic centre is the average of part positions weighted by volume: a box of volume 3
    // at x 0 and a ball of volume 1 at x 2 give 0.5. A centre set by hand is unscaled, so the
    // object's scale is applied to it.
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
        // A Bullet body's origin is its centre of mass, so parts are shifted back by it: with the
        // centre at 0.5, a part at 2 goes to 1.5. Colliders are recorded in child order, so a
        // child index leads back to its collider.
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
        b->setLinearVelocity(to_bt(rb.run_->velocity));
        b->setAngularVelocity(to_bt(rb.run_->angular_velocity));
    } else {
        b->setCollisionShape(compound.get());
    }
    // The old shapes go only now that the body has let go of them.
    p.obj.shape = std::move(compound);
    p.obj.parts = std::move(owned);
    p.obj.colliders = std::move(order);

    // A Bullet body has one friction and one bounciness, so the solid with the lowest id decides
    // for the whole body.
    const Collider* first = p.solids.empty() ? nullptr : p.solids.front()->collider;
    b->setFriction(first ? first->friction() : 0.6f);
    b->setRestitution(first ? first->bounciness() : 0.0f);
    // Makes up for the shift of the parts: the centre of mass is turned with the object and added
    // to its position.
    btTransform frame = to_bt(pos + rot * com, rot);
    b->setWorldTransform(frame);
    b->setInterpolationWorldTransform(frame);
    // Needs the new shape for inertia and bounds, and has to precede addRigidBody, which reads the
    // flags set here.
    apply_body_settings(p);
    dynamics_->addRigidBody(b);
    p.obj.in_world = true;
    p.synced_version = t.world_version();
    p.scale = t.lossy_scale();
    p.shape_dirty = false;
    note_part_versions(p);
    move_carried_triggers(p);
    // Joint frames are measured from the centre of mass, which may have moved.
    for (auto& j : joints_)
        if (j->a == &p || j->b == &p) j->dirty = true;
}

void BulletWorld::apply_body_settings(BodyProxy& p) {
    btRigidBody* b = p.body();
    const Rigidbody& rb = *p.rb;
    bool kinematic = rb.kinematic_;
    p.kinematic = kinematic;
    if (kinematic) {
        // Mass 0 is Bullet's sign for a body that forces cannot move, so a dynamic body is held to
        // at least kMinMass.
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
    // Without the flag, addRigidBody would give a dynamic body the world's gravity again and undo
    // the zero set below.
    b->setFlags(gravity ? b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                        : b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(gravity ? dynamics_->getGravity() : btVector3(0, 0, 0));

    // A frozen axis has factor 0: with Y frozen the linear factor is (1, 0, 1), and a velocity of
    // (3, -2, 1) becomes (3, 0, 1). The factors scale later impulses, so speed already present is
    // cut here by hand.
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
    // With half sizes of 0.5, 0.1 and 0.3, a body that counts as small is swept once a step moves
    // it more than 0.1, using a sphere of radius 0.08. A threshold of 0 turns sweeping off.
    btScalar thin = half[half.minAxis()];
    bool small = !kinematic && !p.obj.solid_free && half.length() <= kSmallBody;
    b->setCcdMotionThreshold(small ? thin : 0);
    b->setCcdSweptSphereRadius(small ? thin * btScalar(0.8) : 0);
    p.has_kinematic_from = false;
    b->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // A body with wheels is kept from falling asleep. Once it has none, the state has to be forced
    // back, since an ordinary state change leaves DISABLE_DEACTIVATION in place.
    if (!p.wheels.empty()) {
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
    note_awake(p);
}

Vec3 BulletWorld::gravity() const {
    return from_bt(dynamics_->getGravity());
}

void BulletWorld::set_gravity(Vec3 g) {
    dynamics_->setGravity(to_bt(g));
    // Bullet hands the new gravity just to bodies that are awake. Applying the settings again
    // reaches the sleeping ones and wakes them, so that they react.
    for (auto& bp : bodies_)
        if (bp->body()) apply_body_settings(*bp);
}

}  // namespace sr
