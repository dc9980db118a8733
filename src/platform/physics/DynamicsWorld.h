#pragma once
// Bullet's dynamics world, minus the work it does per step for objects that cannot change:
// static colliders that sleep for good (a level's track and its triggers) and sleeping
// bodies. Bullet walks every collision object four times per step (bounds, kinematic state,
// island tags twice); this one walks only the objects that can move, in the same order, and
// leaves islands that are all asleep out of the island sort, so every step comes out bit for
// bit as Bullet's own. Internal to platform/physics.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace sr {

class DynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* o, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^
                                       btBroadphaseProxy::StaticFilter) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

    // A static object whose broadphase proxy the caller made and filed (a batch of static
    // objects is built into the broadphase at once): as addCollisionObject, minus the proxy.
    void adopt_static(btCollisionObject* o, btBroadphaseProxy* proxy);
    // A static object that the game moves from now on (its flags turned kinematic).
    void note_moving(btCollisionObject* o);
    // The rigid bodies awake at the end of the last step, in Bullet's order: those a step
    // woke are learnt of here, without a look at every body.
    const std::vector<btRigidBody*>& awake_after_step() const { return awake_after_step_; }
    void synchronizeMotionStates() override;

  protected:
    void predictUnconstraintMotion(btScalar dt) override;
    void saveKinematicState(btScalar dt) override;
    void calculateSimulationIslands() override;
    void createPredictiveContacts(btScalar dt) override;

  private:
    // In the collision-object array's order, which is the order Bullet visits them in.
    const std::vector<btCollisionObject*>& lively();
    void forget(btCollisionObject* o);
    // After the unions of `count` elements: true when settled islands were left out (the
    // union-find and island tags are then final).
    bool leave_out_settled_islands(int count);

    // Every object that is not static and asleep for good: bodies, carried triggers and
    // static colliders the game has moved.
    std::vector<btCollisionObject*> lively_;
    bool order_dirty_ = false;
    std::vector<btRigidBody*> awake_after_step_;
    std::vector<int> root_, renumber_;  // per union-find element
    btAlignedObjectArray<btRigidBody*> swept_;  // bodies that may need predictive contacts
    std::vector<char> stirring_;        // per root
};

}  // namespace sr
