// Stepping and contacts: poses in, the step, poses out, then the contacts found.

#include "platform/physics/BulletWorld.h"

#include "platform/physics/BulletWorldDetail.h"

namespace sr {

using namespace bw;

// --- stepping -----------------------------------------------------------------------------

void BulletWorld::push_poses() {
    // Only what moved since the last push is looked at: bodies whose transform (or a part's)
    // changed, in registration order, then static colliders and triggers.
    to_push_.clear();
    moved_bodies_.clear();
    moved_scratch_.swap(moved_);
    for (Transform* t : moved_scratch_) {
        t->watch().queued = false;
        t->position();  // a fresh pose, so that the next change queues it again
        const auto* w = static_cast<const Watchers*>(t->watch().record);
        if (!w) continue;
        to_push_.insert(to_push_.end(), w->loose.begin(), w->loose.end());
        moved_bodies_.insert(moved_bodies_.end(), w->bodies.begin(), w->bodies.end());
    }
    moved_scratch_.clear();
    std::sort(moved_bodies_.begin(), moved_bodies_.end(),
              [](const BodyProxy* a, const BodyProxy* b) { return a->id < b->id; });
    moved_bodies_.erase(std::unique(moved_bodies_.begin(), moved_bodies_.end()),
                        moved_bodies_.end());
    for (BodyProxy* bp : moved_bodies_) {
        if (!bp->body()) continue;
        const Transform& t = *bp->transform;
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
    moved_bodies_.clear();
    // In registration order, as if every one had been looked at.
    std::sort(to_push_.begin(), to_push_.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->id < b->id; });
    for (ColliderProxy* cp : to_push_) push_loose(*cp);
    to_push_.clear();
}

void BulletWorld::push_loose(ColliderProxy& cp) {
    const Transform& t = cp.collider->transform();
    PhysObject& o = *cp.own;
    if (t.world_version() == o.synced_version) return;
    if (pose_refused(*cp.collider, t)) {
        o.synced_version = t.world_version();
        return;
    }
    if (t.lossy_scale() != o.scale) reshape_loose(cp);
    btCollisionObject* co = o.object.get();
    if (!o.moving) {
        // From now on its motion over each step is measured, for what it hits.
        o.moving = true;
        o.motion_from = co->getWorldTransform();
        moving_.push_back(&cp);
    }
    btTransform pose = collider_pose(*cp.collider);
    co->setWorldTransform(pose);
    co->setInterpolationWorldTransform(pose);
    // Once moved, it counts as moving from then on: awake, so that it meets (and wakes)
    // sleeping bodies it runs into.
    int flags = co->getCollisionFlags();
    if (flags & btCollisionObject::CF_STATIC_OBJECT) {
        co->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
        co->forceActivationState(ACTIVE_TAG);
        dynamics_->note_moving(co);
        contacts_.restless();  // the pairs it rested in are looked at again
    }
    dynamics_->updateSingleAabb(co);
    wake_touching(co);
    o.synced_version = t.world_version();
}

void BulletWorld::Watchers::note_sole() {
    bool one = loose.empty() && !bodies.empty() &&
               std::all_of(bodies.begin(), bodies.end(),
                           [this](const BodyProxy* b) { return b == bodies.front(); });
    sole = one ? bodies.front() : nullptr;
}

void BulletWorld::watch(ColliderProxy& cp) {
    Transform& t = cp.collider->transform();
    arm(t);
    Watchers& w = watched_[&t];
    t.watch().record = &w;
    w.loose.push_back(&cp);
    w.note_sole();
}

void BulletWorld::unwatch(ColliderProxy& cp) {
    Transform& t = cp.collider->transform();
    auto it = watched_.find(&t);
    if (it == watched_.end()) return;
    auto& loose = it->second.loose;
    auto at = std::find(loose.begin(), loose.end(), &cp);
    if (at == loose.end()) return;
    loose.erase(at);
    it->second.note_sole();
    if (loose.empty() && it->second.bodies.empty()) {
        watched_.erase(it);
        t.watch().record = nullptr;
    }
    disarm(t);
}

void BulletWorld::watch_body(BodyProxy& p, Transform& t) {
    arm(t);
    Watchers& w = watched_[&t];
    t.watch().record = &w;
    w.bodies.push_back(&p);
    w.note_sole();
}

void BulletWorld::unwatch_body(BodyProxy& p, Transform& t) {
    auto it = watched_.find(&t);
    if (it == watched_.end()) return;
    auto& bodies = it->second.bodies;
    auto at = std::find(bodies.begin(), bodies.end(), &p);
    if (at == bodies.end()) return;
    bodies.erase(at);  // one of them: a body may watch one transform twice
    it->second.note_sole();
    if (bodies.empty() && it->second.loose.empty()) {
        watched_.erase(it);
        t.watch().record = nullptr;
    }
    disarm(t);
}

void BulletWorld::arm(Transform& t) {
    Transform::Watch& w = t.watch();
    w.list = &moved_;
    ++w.watchers;
    t.position();  // a fresh pose, so that the next change queues it
}

void BulletWorld::disarm(Transform& t) {
    Transform::Watch& w = t.watch();
    if (--w.watchers > 0) return;
    w.list = nullptr;
    if (w.queued) {
        w.queued = false;
        erase_value(moved_, &t);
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
}

// A kinematic body moves at the speed the game moved it over the last step (Bullet works out
// the same from the interpolation frame).
void BulletWorld::measure_kinematic(BodyProxy& p, float dt) {
    btRigidBody* b = p.body();
    const btTransform now = b->getWorldTransform();
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (p.has_kinematic_from) {
        btTransformUtil::calculateVelocity(p.kinematic_from, now, dt, linear, angular);
        b->setInterpolationWorldTransform(p.kinematic_from);
    }
    b->setLinearVelocity(linear);
    b->setAngularVelocity(angular);
    p.kinematic_from = now;
    p.has_kinematic_from = true;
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
    const Transform& body = *p.transform;
    bool moved = false;
    for (std::size_t i = 0; i < p.obj.colliders.size(); ++i) {
        ColliderProxy* cp = p.obj.colliders[i];
        if (!cp) continue;
        std::uint64_t version = cp->transform->world_version();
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
        note_awake(p);
        dynamics_->updateSingleAabb(p.body());
    }
}

void BulletWorld::note_part_versions(BodyProxy& p) {
    for (ColliderProxy* cp : p.obj.colliders)
        if (cp) cp->part_version = cp->transform->world_version();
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
    note_awake(p);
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
    for (BodyProxy* bp : awake_) {
        btRigidBody* b = bp->body();
        if (!b) continue;
        bool awake = b->isActive();
        if (awake && !bp->awake) contacts_.restless();  // its resting pairs may end now
        bp->awake = awake;
        if (!bp->obj.in_world || bp->kinematic) continue;
        // A body that fell asleep in this step still moved in it.
        if (!bp->was_active && !bp->awake) continue;
        const btTransform& frame = b->getWorldTransform();
        Quat r = from_bt(frame.getRotation());
        Vec3 pos = from_bt(frame.getOrigin()) - r * bp->com;
        Transform& t = bp->rb->transform();
        const std::size_t queued_before = moved_.size();
        t.set_position_and_rotation(pos, r);
        settle_own_moves(*bp, queued_before);
        bp->synced_version = t.world_version();
        note_part_versions(*bp);
        move_carried_triggers(*bp);
    }
}

// Writing a body's pose queued its transform and those of its parts that were fresh. Where
// the body alone listens, the next push would find nothing to do: they are settled here.
void BulletWorld::settle_own_moves(const BodyProxy& bp, std::size_t from) {
    std::size_t kept = from;
    for (std::size_t i = from; i < moved_.size(); ++i) {
        Transform* t = moved_[i];
        const auto* w = static_cast<const Watchers*>(t->watch().record);
        if (!w || w->sole != &bp) {
            moved_[kept++] = t;
            continue;
        }
        t->watch().queued = false;
        t->position();  // a fresh pose, so that the next change queues it again
    }
    moved_.resize(kept);
}

void BulletWorld::step(float dt) {
    sync();
    measure_motion(dt);
    merge_awake();
    std::size_t kept = 0;
    for (BodyProxy* bp : awake_) {
        btRigidBody* b = bp->body();
        if (!b || !bp->obj.in_world) {
            bp->listed = false;
            continue;
        }
        // Each body on its own: measured, then slowed by drag.
        if (bp->kinematic)
            measure_kinematic(*bp, dt);
        else
            bp->has_kinematic_from = false;
        bp->was_active = b->isActive();
        if (bp->was_active && !bp->kinematic) {
            const Rigidbody& rb = *bp->rb;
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
        if (!bp->was_active && !bp->kinematic) {
            // Asleep, and all that was taken above holds until something wakes it.
            bp->awake = false;
            bp->listed = false;
            continue;
        }
        awake_[kept++] = bp;
    }
    awake_.resize(kept);
    // Wheels push the chassis before the step (Bullet would do it after, as an action,
    // leaving the chassis' velocity off by a step of gravity at rest).
    for (BodyProxy* bp : vehicle_bodies())
        if (bp->obj.in_world) prepare_vehicle(*bp, dt);

    dynamics_->stepSimulation(dt, 1, dt);
    ++steps_;
    sweep_small_bodies();
    keep_broadphase_balanced();

    // Bodies the step woke (pushed by a wheel, or in an island with an awake one).
    for (btRigidBody* b : dynamics_->awake_after_step())
        if (const PhysObject* o = object_of(b); o && o->kind == ObjectKind::Body)
            note_awake(*o->body);
    merge_awake();
    write_back();
    for (BodyProxy* bp : vehicle_bodies())
        if (bp->obj.in_world) read_wheels(*bp, dt);

    events_.clear();
    scan_contacts(events_);
    contacts_.deliver(events_);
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
    if (static_inserts_ >= kStaticBatch && static_inserts_ * 10 >= loose_count_) {
        static_inserts_ = 0;
        optimize_at_ = steps_ + 3;  // Bullet moves still objects to the static tree in 2
    }
    if (steps_ != optimize_at_) return;
    static_cast<btDbvtBroadphase*>(broadphase_.get())->optimize();
    optimize_at_ = -1;
}

void BulletWorld::sweep_small_bodies() {
    for (BodyProxy* bp : awake_) {
        btRigidBody* b = bp->body();
        if (!bp->was_active || !b || !bp->obj.in_world || bp->kinematic) continue;
        btScalar threshold = b->getCcdMotionThreshold();
        if (threshold <= 0) continue;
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
        // Nothing on either side moves: the pair stands as it was (the tracker keeps it).
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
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

}  // namespace sr
