#include "platform/physics/DynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

namespace sr {

namespace {

// What Bullet's island pass leaves on an object it does not simulate.
void mark_unsimulated(btCollisionObject* o) {
    o->setIslandTag(-1);
    o->setCompanionId(-2);
    o->setHitFraction(1);
}

}  // namespace

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    if (btRigidBody::upcast(o) || !o->isStaticObject()) {
        lively_.push_back(o);
    } else {
        mark_unsimulated(o);
    }
    order_dirty_ = true;
}

void DynamicsWorld::adopt_static(btCollisionObject* o, btBroadphaseProxy* proxy) {
    o->setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(o);
    o->setBroadphaseHandle(proxy);
    mark_unsimulated(o);
    order_dirty_ = true;
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
    forget(o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::forget(btCollisionObject* o) {
    auto it = std::find(lively_.begin(), lively_.end(), o);
    if (it != lively_.end()) lively_.erase(it);
    // Bullet fills the hole with its last object: indices change.
    order_dirty_ = true;
}

void DynamicsWorld::note_moving(btCollisionObject* o) {
    if (std::find(lively_.begin(), lively_.end(), o) != lively_.end()) return;
    lively_.push_back(o);
    order_dirty_ = true;
}

const std::vector<btCollisionObject*>& DynamicsWorld::lively() {
    if (order_dirty_) {
        std::sort(lively_.begin(), lively_.end(),
                  [](const btCollisionObject* a, const btCollisionObject* b) {
                      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
                  });
        order_dirty_ = false;
    }
    return lively_;
}

void DynamicsWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (btCollisionObject* o : lively())
        if (o->isActive()) updateSingleAabb(o);
}

// A sleeping body stands still (its predicted pose is the one it has), so it is skipped.
void DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        body->applyDamping(dt);
        body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
}

// Bullet's own pass (motion states of awake bodies), noting who is awake on the way.
void DynamicsWorld::synchronizeMotionStates() {
    awake_after_step_.clear();
    bool all = getSynchronizeAllMotionStates();
    if (all) btDiscreteDynamicsWorld::synchronizeMotionStates();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isActive()) continue;
        if (!all) synchronizeSingleMotionState(body);
        awake_after_step_.push_back(body);
    }
}

// Bullet predicts every awake body's pose here, but uses it only for bodies swept against
// tunnelling (a motion threshold set): only those are handed on, and the rest get the hit
// fraction Bullet would have reset.
void DynamicsWorld::createPredictiveContacts(btScalar dt) {
    releasePredictiveContacts();
    swept_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getCcdSquareMotionThreshold() != 0)
            swept_.push_back(body);
        else
            body->setHitFraction(1);
    }
    if (swept_.size() > 0) createPredictiveContactsInternal(&swept_[0], swept_.size(), dt);
}

// Only rigid bodies have a kinematic state, and every one in the world is a non-static one.
void DynamicsWorld::saveKinematicState(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(dt);
    }
}

// Bullet's island pass (tags, union of touching pairs, joints, then each island's id),
// over the objects that can take part in it.
void DynamicsWorld::calculateSimulationIslands() {
    const std::vector<btCollisionObject*>& objects = lively();
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    int index = 0, asleep = 0;
    for (btCollisionObject* o : objects) {
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(index++);
            asleep += o->getActivationState() == ISLAND_SLEEPING;
        }
        o->setCompanionId(-1);
        o->setHitFraction(1);
    }
    islands.initUnionFind(index);
    islands.findUnions(getDispatcher(), this);
    btUnionFind& uf = islands.getUnionFind();
    auto simulated = [](const btCollisionObject* o) {
        return o && !o->isStaticOrKinematicObject();
    };
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        const btPersistentManifold* m = m_predictiveManifolds[i];
        if (simulated(m->getBody0()) && simulated(m->getBody1()))
            uf.unite(m->getBody0()->getIslandTag(), m->getBody1()->getIslandTag());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
        const btTypedConstraint* c = m_constraints[i];
        if (!c->isEnabled()) continue;
        if (simulated(&c->getRigidBodyA()) && simulated(&c->getRigidBodyB()))
            uf.unite(c->getRigidBodyA().getIslandTag(), c->getRigidBodyB().getIslandTag());
    }
    if (asleep > 0 && leave_out_settled_islands(index)) return;
    index = 0;
    for (btCollisionObject* o : objects) {
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(uf.find(index));
            uf.getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        } else {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
        }
    }
}

// An island whose bodies are all asleep, with nothing awake touching it, is one Bullet
// sorts, walks and leaves as it was every step. Such islands are left out of the union-find
// Bullet works on: the islands that remain keep their order (ids are renumbered in the same
// order), their bodies and their contact manifolds, so they are solved exactly as before.
// Joints sort by island id among all islands, so with joints nothing is left out.
bool DynamicsWorld::leave_out_settled_islands(int count) {
    if (count == 0 || m_constraints.size() != 0) return false;
    btUnionFind& uf = getSimulationIslandManager()->getUnionFind();
    const std::vector<btCollisionObject*>& objects = lively();
    root_.resize(static_cast<std::size_t>(count));
    stirring_.assign(static_cast<std::size_t>(count), 0);
    int index = 0;
    for (btCollisionObject* o : objects) {
        if (o->isStaticOrKinematicObject()) continue;
        int root = uf.find(index);
        root_[static_cast<std::size_t>(index)] = root;
        if (o->getActivationState() != ISLAND_SLEEPING)
            stirring_[static_cast<std::size_t>(root)] = 1;
        ++index;
    }
    // Anything awake in contact (a kinematic object wakes what it touches) stirs the island.
    btDispatcher& dispatcher = *getDispatcher();
    auto stir = [&](const btCollisionObject* o, const btCollisionObject* other) {
        if (o && other && !o->isStaticOrKinematicObject() &&
            other->getActivationState() != ISLAND_SLEEPING)
            stirring_[static_cast<std::size_t>(
                root_[static_cast<std::size_t>(o->getIslandTag())])] = 1;
    };
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        stir(m->getBody0(), m->getBody1());
        stir(m->getBody1(), m->getBody0());
    }
    int kept = 0;
    for (int k = 0; k < count; ++k)
        kept += stirring_[static_cast<std::size_t>(root_[static_cast<std::size_t>(k)])];
    if (kept == count) return false;
    // New index of each kept element, in the old order; a root keeps its place among roots.
    renumber_.resize(static_cast<std::size_t>(count));
    int next = 0;
    for (int k = 0; k < count; ++k)
        renumber_[static_cast<std::size_t>(k)] =
            stirring_[static_cast<std::size_t>(root_[static_cast<std::size_t>(k)])] ? next++ : -1;
    uf.reset(kept);
    index = 0;
    for (btCollisionObject* o : objects) {
        if (o->isStaticOrKinematicObject()) {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(index++);
        const int mine = renumber_[k];
        o->setCompanionId(-1);
        if (mine < 0) {
            o->setIslandTag(-1);  // in no island Bullet will look at
            continue;
        }
        const int root = renumber_[static_cast<std::size_t>(root_[k])];
        o->setIslandTag(root);
        uf.getElement(mine).m_id = root;
        uf.getElement(mine).m_sz = o->getWorldArrayIndex();
    }
    return true;
}

}  // namespace sr
