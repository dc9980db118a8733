#pragma once
// The Bullet side of a PhysicsWorld: the dynamics world, and the bookkeeping that keeps it
// in step with our components. Components register when enabled and leave when disabled;
// building is deferred to the next step or query, leaving is at once (with the exits it
// causes). Internal to platform/physics.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsProxies.h"

namespace sr {

class CharacterJoint;
class Collider;
class Component;
class Rigidbody;
class Transform;
class WheelCollider;
struct RayQuery;
struct RaycastHit;

class BulletWorld {
  public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void add_collider(Collider& c);
    void remove_collider(Collider& c, bool notify = true);
    // Shape, material or trigger setting changed.
    void collider_changed(Collider& c, bool trigger_changed);
    void add_body(Rigidbody& rb);
    void remove_body(Rigidbody& rb);
    // Mass, gravity, constraints or kinematic changed.
    void body_settings_changed(BodyProxy& p);
    void body_shape_changed(BodyProxy& p);
    void add_wheel(WheelCollider& w);
    void remove_wheel(WheelCollider& w);
    void add_joint(CharacterJoint& j);
    void remove_joint(CharacterJoint& j);

    // The body in Bullet, built first if it is pending; null when it cannot be. The game
    // reaches its body through here, so the body is looked at in the next step.
    btRigidBody* live_body(BodyProxy& p);
    // A body that is awake (or may have been woken) since the last step.
    void note_awake(BodyProxy& p);
    // Pending structure, joints and the poses the game changed.
    void sync();
    void sync_structure();
    void step(float dt);
    bool raycast(const RayQuery& query, RaycastHit& hit);
    void set_bulk_static(bool on) { bulk_static_ = on; }

    Vec3 gravity() const;
    void set_gravity(Vec3 g);
    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
    int body_count() const { return static_cast<int>(bodies_.size()); }
    int object_count() const { return dynamics_->getNumCollisionObjects(); }
    std::int64_t step_count() const { return steps_; }

  private:
    BodyProxy* home_of(const Component& c) const;
    void place(ColliderProxy& cp, BodyProxy* home);
    void unplace(ColliderProxy& cp);
    // Static colliders and triggers placed in one sync enter the broadphase together, as one
    // balanced tree (one by one, a track laid in a line makes Bullet's tree as deep as the
    // track is long); anything else placed in between flushes the batch first, so the world
    // sees every object in the order it was placed.
    void flush_static_batch();
    void rebuild_body(BodyProxy& p);
    void apply_body_settings(BodyProxy& p);
    void remove_from_world(PhysObject& o);
    void wake_touching(btCollisionObject* o);
    void rebuild_vehicle(BodyProxy& p);
    void detach_wheel(WheelProxy& wp);
    void prepare_vehicle(BodyProxy& p, float dt);
    void read_wheels(BodyProxy& p, float dt);
    void sync_joints();
    void drop_constraint(JointProxy& jp);
    void make_constraint(JointProxy& jp);
    void push_poses();
    void push_loose(ColliderProxy& cp);
    void watch(ColliderProxy& cp);
    void unwatch(ColliderProxy& cp);
    // A body hears of changes to its own transform and to those of its solid parts.
    void watch_body(BodyProxy& p, Transform& t);
    void unwatch_body(BodyProxy& p, Transform& t);
    void arm(Transform& t);
    void disarm(Transform& t);
    // A pose the game set that Bullet must not see (NaN or infinite): logged, false.
    bool pose_refused(const Component& c, const Transform& t);
    void measure_motion(float dt);
    void measure_kinematic(BodyProxy& p, float dt);
    void teleport(BodyProxy& p);
    void follow_moved_parts(BodyProxy& p);
    void note_part_versions(BodyProxy& p);
    void reshape_loose(ColliderProxy& cp);
    void move_carried_triggers(BodyProxy& p);
    void write_back();
    void settle_own_moves(const BodyProxy& bp, std::size_t from);
    void sweep_small_bodies();
    void keep_broadphase_balanced();
    void merge_awake();
    void scan_contacts(std::vector<ContactEvent>& out);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    // Box against sphere with a trigger on one side, either way round (see TriggerOverlap.h).
    std::unique_ptr<btCollisionAlgorithmCreateFunc> box_ball_trigger_, ball_box_trigger_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> dynamics_;

    // In registration order, which is the order everything is built and stepped in.
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::size_t loose_count_ = 0;  // static colliders and triggers carried by no body
    std::vector<ColliderProxy*> moving_;
    // Who hears of a transform's moves (static colliders and triggers on it, bodies it
    // carries or is part of), and the transforms that moved since the last push: only those
    // are looked at. A watched transform's `Watch::record` points at its entry.
    struct Watchers {
        std::vector<ColliderProxy*> loose;
        std::vector<BodyProxy*> bodies;
        BodyProxy* sole = nullptr;  // the one body that alone listens, if so
        void note_sole();
    };
    std::unordered_map<const Transform*, Watchers> watched_;
    std::vector<BodyProxy*> moved_bodies_;
    std::vector<Transform*> moved_;
    std::vector<Transform*> moved_scratch_;
    std::vector<ColliderProxy*> to_push_;
    // Structure waiting for the next sync: colliders to build, wheels to find a body for,
    // and bodies added since (the colliders and wheels below them may move in).
    std::vector<ColliderProxy*> unplaced_;
    std::vector<btCollisionObject*> static_batch_;
    bool bulk_static_ = true;
    std::vector<WheelProxy*> homeless_wheels_;
    std::vector<Rigidbody*> new_bodies_;
    // Triggers that small fast bodies passed through within this step, body part first.
    std::vector<std::pair<ColliderProxy*, ColliderProxy*>>
        swept_triggers_;  // loose ones the game has moved at least once
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    // The bodies a step has to look at, by id: awake ones, kinematic ones, and those woken or
    // touched by the game since (`woken_`, merged in before and after the step). A body
    // found asleep before a step leaves; asleep and untouched, it stays as it was, so the
    // others are all a step needs to see.
    std::vector<BodyProxy*> awake_;
    std::vector<BodyProxy*> woken_;
    // The bodies that have a vehicle, in registration order; rebuilt when one comes or goes.
    const std::vector<BodyProxy*>& vehicle_bodies();
    std::vector<BodyProxy*> vehicle_bodies_;
    bool vehicles_dirty_ = true;
    std::vector<std::unique_ptr<WheelProxy>> wheels_;
    std::vector<std::unique_ptr<JointProxy>> joints_;
    ContactTracker contacts_;
    std::vector<ContactEvent> events_;  // of the current step, kept for its capacity

    // The static tree is rebuilt balanced a few steps after a batch of static inserts (once
    // Bullet has moved them from its dynamic tree to its static one).
    std::size_t static_inserts_ = 0;
    std::int64_t optimize_at_ = -1;

    std::uint32_t next_id_ = 0;
    bool structure_dirty_ = false;
    std::int64_t steps_ = 0;
};

}  // namespace sr
