// The bare twin of bench_physics' track scenes: the same pieces, triggers and cars written
// on plain Bullet (no game code), so that scripts/bench can tell what our layer adds. Same
// shapes, poses and flags, the same wheel settings and tyre step (a friction circle on
// Bullet's raycast vehicle), exact box hits for the wheel rays, trigger overlaps diffed from
// the contact manifolds each step, and the static tree rebuilt balanced once the track is in. The world skips, as ours does, the
// per-step walks over objects that cannot move (sleeping statics, sleeping bodies); the
// steps come out the same as stock Bullet's. Also the yard of sleeping crates. Our world
// also leaves islands that are all asleep out of Bullet's island sort; this one keeps
// Bullet's own island pass, so the crates may cost us less than the twin.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The two tracks are compared figure by figure, so a change to the piece length, width, lane, mass
// or time step here needs the same change in bench_physics.
constexpr float kPieceLength = 10;
constexpr float kTrackWidth = 24;
constexpr float kLane = 2.6f;
constexpr float kMass = 800;
constexpr float kDt = 0.02f;

// Stored as each object's Bullet user index. Wheel rays accept only kSolid, and the trigger diff
// in BareTrack::step looks for kTrigger.
enum Kind { kSolid = 1, kTrigger = 2, kChassis = 3 };

// btDiscreteDynamicsWorld that visits, in its own order, only the objects that can move:
// rigid bodies and non-static objects.
class LeanWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet's addRigidBody comes through this virtual too, so bodies and plain objects both land
    // here.
    void addCollisionObject(btCollisionObject* o, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^
                                       btBroadphaseProxy::StaticFilter) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        if (btRigidBody::upcast(o) || !o->isStaticObject()) {
            lively_.push_back(o);
        } else {
            // Plain statics are never visited by calculateSimulationIslands, so the values it
            // would reset each step are written once, on entry.
            o->setIslandTag(-1);
            o->setCompanionId(-2);
            o->setHitFraction(1);
        }
        dirty_ = true;
    }
    void removeCollisionObject(btCollisionObject* o) override {
        forget(o);
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }
    // The stock removeRigidBody goes straight to the collision world's removal and passes by the
    // override above, so this path needs its own forget. When removeCollisionObject is given a
    // body both run, and the second finds nothing to erase.
    void removeRigidBody(btRigidBody* b) override {
        forget(b);
        btDiscreteDynamicsWorld::removeRigidBody(b);
    }
    void updateAabbs() override {
        // The short walk applies only with the force flag off. Bullet starts with it on, so both
        // benchmarks clear it; otherwise this would be the stock walk over every object.
        if (m_forceUpdateAllAabbs) return btDiscreteDynamicsWorld::updateAabbs();
        for (btCollisionObject* o : lively())
            if (o->isActive()) updateSingleAabb(o);
    }

  protected:
    void predictUnconstraintMotion(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            // Bullet keeps kinematic bodies in this list as well, hence the test for them. The
            // predicted pose goes into the interpolation transform, which the later phases of the
            // step read.
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->isStaticOrKinematicObject() || !b->isActive()) continue;
            b->applyDamping(dt);
            b->predictIntegratedTransform(dt, b->getInterpolationWorldTransform());
        }
    }
    void saveKinematicState(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject())
                b->saveKinematicState(dt);
        }
    }
    // Numbers the dynamic objects from 0, unites the numbers of those that touch or are joined,
    // then writes each one's island root back as its tag. Both loops must go through the same list
    // in the same order, since the second finds an object's element again by counting alone.
    void calculateSimulationIslands() override {
        const std::vector<btCollisionObject*>& objects = lively();
        btSimulationIslandManager& islands = *getSimulationIslandManager();
        int index = 0;
        for (btCollisionObject* o : objects) {
            // Until the last loop the tag is the object's own union-find element, not an island.
            // findUnions and the two unite loops below rely on that. Kinematic objects take no
            // number, so they never join two islands.
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        islands.initUnionFind(index);
        islands.findUnions(getDispatcher(), this);
        btUnionFind& uf = islands.getUnionFind();
        auto simulated = [](const btCollisionObject* o) {
            return o && !o->isStaticOrKinematicObject();
        };
        // Predictive manifolds come from fast bodies about to hit something. Two dynamic bodies
        // paired that way must be solved in one island, though no ordinary contact joins them yet.
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
            const btPersistentManifold* m = m_predictiveManifolds[i];
            if (simulated(m->getBody0()) && simulated(m->getBody1()))
                uf.unite(m->getBody0()->getIslandTag(), m->getBody1()->getIslandTag());
        }
        for (int i = 0; i < m_constraints.size(); ++i) {
            const btTypedConstraint* c = m_constraints[i];
            if (c->isEnabled() && simulated(&c->getRigidBodyA()) && simulated(&c->getRigidBodyB()))
                uf.unite(c->getRigidBodyA().getIslandTag(), c->getRigidBodyB().getIslandTag());
        }
        index = 0;
        for (btCollisionObject* o : objects) {
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(uf.find(index));
                // Bullet's island builder reads m_sz as an index into the world's full object
                // array, so the counter would be wrong here. With 100 pieces and one car, the car
                // is element 0 but stands at world index 300, behind the 300 statics.
                uf.getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

  private:
    // Sorting by world index gives the order in which Bullet itself would meet these objects,
    // which keeps island numbering and solving order the same. It sorts only after an add or a
    // removal, so a steady scene pays for one test.
    const std::vector<btCollisionObject*>& lively() {
        if (dirty_)
            std::sort(lively_.begin(), lively_.end(), [](auto* a, auto* b) {
                return a->getWorldArrayIndex() < b->getWorldArrayIndex();
            });
        dirty_ = false;
        return lively_;
    }
    // Bullet fills a removed object's slot with the last one, which changes that object's world
    // index, so the order is stale even when nothing was erased from lively_.
    void forget(btCollisionObject* o) {
        lively_.erase(std::remove(lively_.begin(), lively_.end(), o), lively_.end());
        dirty_ = true;
    }
    std::vector<btCollisionObject*> lively_;
    bool dirty_ = false;
};

// Closest box hit along a segment, looking through triggers and one chassis.
struct WheelRay : btBroadphaseRayCallback {
    // Both ends are in world space. best is a fraction of the segment, so its start value of 1
    // means the far end, and hit stays null until a box is struck.
    btVector3 from, to;
    const btCollisionObject* skip;
    btScalar best = 1;
    btVector3 normal{0, 1, 0};
    const btCollisionObject* hit = nullptr;

    WheelRay(const btVector3& a, const btVector3& b, const btCollisionObject* self)
        : from(a), to(b), skip(self) {
        btVector3 d = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            // The tree walk of the broadphase needs the inverse direction, its signs and the
            // length prepared before rayTest. For a ray 0.65 long straight down, y gets -1 with
            // sign 1, m_lambda_max is 0.65, and the zero components get a huge inverse instead of
            // a division by zero.
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = d.dot(b - a);
    }
    // A slab test in the box's own space. Proxies arrive in tree order, not by distance, so every
    // candidate is measured against best and the walk always goes on.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip || o->getUserIndex() != kSolid) return true;
        const btTransform& pose = o->getWorldTransform();
        // The cast holds because add_static, which makes the kSolid objects, gives each of them a
        // btBoxShape. Another solid shape would need its own test here.
        const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
        btVector3 half = box->getHalfExtentsWithMargin();
        // d is left unnormalized, so enter and leave are fractions of the segment and can be
        // compared with best directly.
        btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
        btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
        int axis = -1;
        btScalar side = 0;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces: a start outside the slab can never hit, and a start
            // inside puts no limit on the range.
            if (std::fabs(d[i]) < SIMD_EPSILON) {
                if (a[i] < -half[i] || a[i] > half[i]) return true;
                continue;
            }
            // For a hard point at height 0.6 and a reach of 0.65 over a piece whose top is at 0,
            // a.y is 1.1 and d.y is -0.65, so t1 is 2.46 and t2 is 0.923. They swap, enter becomes
            // 0.923 and side becomes 1, which is the top face.
            btScalar t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i], s = -1;
            if (t1 > t2) std::swap(t1, t2), s = 1;
            if (t1 > enter) enter = t1, axis = i, side = s;
            leave = std::min(leave, t2);
            if (enter > leave) return true;
        }
        // A negative enter means that the segment starts inside the box or past it, and above 1
        // the box lies beyond its end. On a tie the box found first stays.
        if (axis < 0 || enter < 0 || enter > 1 || enter >= best) return true;
        best = enter;
        btVector3 n(0, 0, 0);
        n[axis] = side;
        normal = pose.getBasis() * n;
        hit = o;
        return true;
    }
};

// add_car sets both pointers before the first cast. The returned object serves as the hit flag:
// null means that the wheel hangs free and result is left untouched.
struct Raycaster : btVehicleRaycaster {
    btCollisionWorld* world;
    const btCollisionObject* chassis;
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        WheelRay ray(from, to, chassis);
        world->getBroadphase()->rayTest(from, to, ray);
        if (!ray.hit) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, ray.best);
        result.m_hitNormalInWorld = ray.normal;
        result.m_distFraction = ray.best;
        return const_cast<btCollisionObject*>(ray.hit);
    }
};

// Bullet's raycast vehicle with the tyre step our layer's cars take: each wheel casts its
// own ray, the suspension is Bullet's, and each wheel's drive, brake and side impulses stay
// inside a friction circle of grip (m_frictionSlip) times its load. Engine force and brake
// are per wheel, at the contact patch. The ground here is the static track.
class CircleVehicle : public btRaycastVehicle {
  public:
    // The raycaster is kept by reference as well as handed to Bullet, so it must stay at the same
    // address as long as the vehicle lives.
    CircleVehicle(btRigidBody* chassis, Raycaster* ray)
        : btRaycastVehicle(btVehicleTuning(), chassis, ray), ray_(*ray) {}

    // The order matters: updateSuspension needs the lengths and closing speeds that cast leaves,
    // and friction needs the resulting forces as wheel loads. All wheels are cast before any
    // impulse, so they see the same body velocity, while friction sees the velocity after the
    // suspension has pushed. The base update is not called, so its stored speed is not refreshed;
    // drive() measures its own.
    void updateVehicle(btScalar dt) override {
        btRigidBody* body = getRigidBody();
        const int n = getNumWheels();
        for (int k = 0; k < n; ++k) cast(k);
        updateSuspension(dt);
        for (int k = 0; k < n; ++k) {
            btWheelInfo& wi = m_wheelInfo[k];
            if (!wi.m_raycastInfo.m_isInContact) continue;
            btScalar force = std::min(wi.m_wheelsSuspensionForce, wi.m_maxSuspensionForce);
            body->applyImpulse(wi.m_raycastInfo.m_contactNormalWS * (force * dt),
                               wi.m_raycastInfo.m_contactPointWS - body->getCenterOfMassPosition());
        }
        friction(dt);
    }

  private:
    void cast(int k) {
        btWheelInfo& wi = m_wheelInfo[k];
        btWheelInfo::RaycastInfo& ri = wi.m_raycastInfo;
        // Besides the hard point and direction, this clears m_isInContact. The miss branch below
        // relies on that and never resets the flag itself.
        updateWheelTransformsWS(wi, false);
        btScalar reach = wi.getSuspensionRestLength() + wi.m_wheelsRadius;
        const btVector3 from = ri.m_hardPointWS;
        const btVector3 to = from + ri.m_wheelDirectionWS * reach;
        btVehicleRaycaster::btVehicleRaycasterResult hit;
        ri.m_groundObject = nullptr;
        if (!ray_.castRay(from, to, hit)) {
            ri.m_contactPointWS = to;
            // At rest length and with no closing speed a hanging wheel carries no stale
            // compression into its next landing.
            ri.m_suspensionLength = wi.getSuspensionRestLength();
            ri.m_contactNormalWS = -ri.m_wheelDirectionWS;
            wi.m_suspensionRelativeVelocity = 0;
            wi.m_clippedInvContactDotSuspension = 1;
            return;
        }
        ri.m_isInContact = true;
        ri.m_contactNormalWS = hit.m_hitNormalInWorld.normalized();
        ri.m_contactPointWS = hit.m_hitPointInWorld;
        btScalar rest = wi.getSuspensionRestLength();
        btScalar travel = wi.m_maxSuspensionTravelCm * btScalar(0.01);
        // The ray starts at the hard point and its reach includes the wheel radius, so the radius
        // comes off again. A hit at 0.923 of 0.65 gives 0.6 - 0.35 = 0.25, inside the range of 0
        // to 0.6 that a rest length of 0.3 and a travel of 0.3 allow.
        ri.m_suspensionLength = std::clamp(hit.m_distFraction * reach - wi.m_wheelsRadius,
                                           rest - travel, rest + travel);
        btScalar along = ri.m_contactNormalWS.dot(ri.m_wheelDirectionWS);
        const btRigidBody* body = getRigidBody();
        btVector3 v =
            body->getVelocityInLocalPoint(ri.m_contactPointWS - body->getCenterOfMassPosition());
        // The spring acts along the ray but pushes along the normal, so its force is scaled by -1
        // / along: 1 on flat ground, 1.41 on a 45 degree slope. The factor is capped at 10, its
        // value at -0.1, so that a nearly edge-on surface cannot blow it up.
        if (along >= btScalar(-0.1)) {
            wi.m_suspensionRelativeVelocity = 0;
            wi.m_clippedInvContactDotSuspension = 10;
        } else {
            btScalar inv = -1 / along;
            wi.m_suspensionRelativeVelocity = ri.m_contactNormalWS.dot(v) * inv;
            wi.m_clippedInvContactDotSuspension = inv;
        }
    }

    // Works out every wheel's drive, brake and side impulse first and applies them in a second
    // loop. Applying them at once would change the body velocity seen by the next wheel and make
    // the result depend on wheel order.
    void friction(btScalar dt) {
        btRigidBody* body = getRigidBody();
        const btMatrix3x3& basis = body->getCenterOfMassTransform().getBasis();
        const btVector3 right = basis.getColumn(0), up = basis.getColumn(1),
                        ahead = basis.getColumn(2);
        // The arrays below hold four entries; any further wheel would get suspension but no tyre
        // forces.
        const int n = std::min(getNumWheels(), 4);
        int on_ground = 0;
        for (int k = 0; k < n; ++k) on_ground += m_wheelInfo[k].m_raycastInfo.m_isInContact;
        btScalar along[4] = {}, across[4] = {}, roll[4] = {};
        btVector3 forward[4], side[4];
        bool locked[4] = {};
        for (int k = 0; k < n; ++k) {
            btWheelInfo& wi = m_wheelInfo[k];
            btScalar c = std::cos(wi.m_steering), s = std::sin(wi.m_steering);
            forward[k] = ahead * c + right * s;
            side[k] = right * c - ahead * s;
            wi.m_skidInfo = 1;
            if (!wi.m_raycastInfo.m_isInContact) continue;
            const btVector3& normal = wi.m_raycastInfo.m_contactNormalWS;
            const btVector3& at = wi.m_raycastInfo.m_contactPointWS;
            // The axle direction is flattened onto the ground plane, and forward is rebuilt from
            // it, so both impulses lie in the contact plane. If the normal runs along the axle
            // nothing is left to normalize, and the wheel keeps its zero impulses.
            btVector3 lateral = side[k] - normal * normal.dot(side[k]);
            if (lateral.length2() < SIMD_EPSILON) continue;
            lateral.normalize();
            side[k] = lateral;
            forward[k] = lateral.cross(normal);
            btVector3 v = body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition());
            btScalar vf = forward[k].dot(v), vs = side[k].dot(v);
            roll[k] = vf;
            btScalar load = std::max(btScalar(0),
                                     std::min(wi.m_wheelsSuspensionForce, wi.m_maxSuspensionForce));
            // The largest impulse the tyre can pass on in this step. With grip 1.2, a load of 2000
            // and a step of 0.02 it is 48.
            btScalar limit = wi.m_frictionSlip * load * dt;
            btScalar denom_f = body->computeImpulseDenominator(at, forward[k]);
            btScalar denom_s = body->computeImpulseDenominator(at, side[k]);
            btScalar jf, js;
            // Braking harder than the tyre can hold locks the wheel. Above a slip of 0.5 it slides
            // with the full limit against its motion; below that, dividing by slip would become
            // unstable around zero, so the ordinary branch brings the car to rest.
            locked[k] = wi.m_brake > 0 && wi.m_brake > wi.m_frictionSlip * load;
            btScalar slip = std::sqrt(vf * vf + vs * vs);
            if (locked[k] && slip > btScalar(0.5)) {
                jf = -vf / slip * limit;
                js = -vs / slip * limit;
                wi.m_skidInfo = 0;
            } else {
                if (wi.m_brake > 0) {
                    btScalar most = wi.m_brake * dt;
                    // The impulse that would stop the car is divided among the wheels on the
                    // ground, since each would otherwise cancel the whole speed and together they
                    // would throw it backwards. on_ground is at least 1 here, as this wheel is
                    // counted in it.
                    jf = std::clamp(-vf / (denom_f * btScalar(on_ground)), -most, most);
                } else {
                    jf = wi.m_engineForce * dt;
                }
                // Each wheel takes out a fifth of its sideways speed per step. Several wheels act
                // on the same body, so full cancellation by each would overshoot.
                js = btScalar(-0.2) * vs / denom_s;
                btScalar wanted = std::sqrt(jf * jf + js * js);
                if (wanted > limit) {
                    // Both parts shrink by the same factor, which keeps their direction. With 30
                    // forward and 40 sideways, wanted is 50; against a limit of 48, keep is 0.96
                    // and they become 28.8 and 38.4.
                    btScalar keep = wanted > 0 ? limit / wanted : 0;
                    jf *= keep;
                    js *= keep;
                    wi.m_skidInfo = keep;
                }
            }
            along[k] = jf;
            across[k] = js;
        }
        for (int k = 0; k < n; ++k) {
            btWheelInfo& wi = m_wheelInfo[k];
            if (!wi.m_raycastInfo.m_isInContact) {
                // A wheel in the air spins on, losing one percent of its turn rate per step.
                wi.m_deltaRotation *= btScalar(0.99);
                wi.m_rotation += wi.m_deltaRotation;
                continue;
            }
            wi.m_deltaRotation = locked[k] ? 0 : roll[k] * dt / wi.m_wheelsRadius;
            wi.m_rotation += wi.m_deltaRotation;
            if (along[k] == 0 && across[k] == 0) continue;
            btVector3 rel = wi.m_raycastInfo.m_contactPointWS - body->getCenterOfMassPosition();
            body->applyImpulse(forward[k] * along[k], rel);
            // Side force applied nearer the centre of mass (the layer's roll influence, 0.6).
            body->applyImpulse(side[k] * across[k], rel - up * (up.dot(rel) * btScalar(0.4)));
        }
    }

    Raycaster& ray_;
};

// The vehicle holds the address of this struct's raycaster, so a Car must not move once add_car
// has filled it.
struct Car {
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btBoxShape> shell;
    std::unique_ptr<btRigidBody> body;
    Raycaster raycaster;
    std::unique_ptr<CircleVehicle> vehicle;
    btVector3 start;
};

struct BareTrack {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LeanWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<Car> cars;
    // Touching trigger pairs of the previous step and of the current one. inside stays sorted
    // between steps, because step() searches it by bisection.
    std::vector<std::pair<const void*, const void*>> inside, now;
    int pieces;
    int enters = 0;
    int steps = 0;

    void add_static(btVector3 pos, btVector3 size, bool trigger) {
        // Bullet boxes take half extents, while the callers pass full sizes.
        shapes.push_back(std::make_unique<btBoxShape>(size * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o->setUserIndex(trigger ? kTrigger : kSolid);
        // Triggers meet bodies only, never the static track.
        int group = trigger ? 4 : btBroadphaseProxy::StaticFilter;
        // A pair forms only if each side's mask accepts the other's group. The mask of a solid
        // would admit a trigger, but the trigger's own mask does not admit solids. Cars, added
        // without a group, get DefaultFilter and so meet both.
        int mask = trigger ? btBroadphaseProxy::DefaultFilter
                           : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        world.addCollisionObject(o.get(), group, mask);
        // Statics count as inactive from here on, so a manifold between one of them and a sleeping
        // body can be passed over as having no moving side.
        o->forceActivationState(ISLAND_SLEEPING);
        objects.push_back(std::move(o));
    }

    void add_car(int lane) {
        Car& c = cars.emplace_back();
        c.start = btVector3((lane - 3.5f) * kLane, 0.9f, 0);
        // Bullet puts a body's origin at its centre of mass. The shell and the wheels are
        // therefore shifted by -com and the body is placed at start + com, at height 0.6, which
        // leaves the shell centred at 0.9.
        btVector3 com(0, -0.3f, 0);
        c.shell = std::make_unique<btBoxShape>(btVector3(0.9f, 0.4f, 2));
        c.shape = std::make_unique<btCompoundShape>(true, 1);
        c.shape->addChildShape(btTransform(btQuaternion::getIdentity(), -com), c.shell.get());
        btVector3 inertia;
        c.shape->calculateLocalInertia(kMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, c.shape.get(), inertia);
        c.body = std::make_unique<btRigidBody>(info);
        c.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), c.start + com));
        c.body->setUserIndex(kChassis);
        // drag() does the damping, so Bullet's own is turned off to avoid applying it twice.
        c.body->setDamping(0, 0);
        world.addRigidBody(c.body.get());
        // A car that fell asleep would drop out of the motion and bounds updates, and the
        // benchmark would time a parked car.
        c.body->forceActivationState(DISABLE_DEACTIVATION);
        c.raycaster.world = &world;
        c.raycaster.chassis = c.body.get();
        btRaycastVehicle::btVehicleTuning tuning;
        c.vehicle = std::make_unique<CircleVehicle>(c.body.get(), &c.raycaster);
        c.vehicle->setCoordinateSystem(0, 1, 2);
        // Front pair first, then rear. drive() depends on this order: it sends the torque to
        // wheels 2 and 3.
        const btVector3 corners[4] = {
            {-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
        for (const btVector3& p : corners) {
            btWheelInfo& w = c.vehicle->addWheel(p - com, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                 0.3f, 0.35f, tuning, true);
            // Bullet multiplies suspension forces by the chassis mass, so the spring and damper
            // rates are divided by it first: 35000 / 800 is 43.75 and 4500 / 800 is 5.625.
            w.m_suspensionStiffness = 35000 / kMass;
            w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = 4500 / kMass;
            w.m_maxSuspensionTravelCm = 30;
            w.m_maxSuspensionForce = BT_LARGE_FLOAT;
            w.m_frictionSlip = 1.2f;
        }
    }

    BareTrack(int piece_count, int car_count) : pieces(piece_count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.setInternalTickCallback(nullptr);
        for (int i = 0; i < pieces; ++i) {
            add_static({0, -0.5f, i * kPieceLength}, {kTrackWidth, 1, kPieceLength}, false);
            // Coins cycle through the eight lanes at the same x as the cars' starts, -9.1 to 9.1,
            // so a car keeping to its lane meets one every eighth piece. The checkpoint spans the
            // full width and catches every car.
            add_static({((i % 8) - 3.5f) * kLane, 1.5f, i * kPieceLength - 2}, {1, 3, 1}, true);
            add_static({0, 1.5f, i * kPieceLength + 4}, {kTrackWidth, 4, 1}, true);
        }
        cars.reserve(static_cast<std::size_t>(car_count));  // the vehicles point into them
        for (int c = 0; c < car_count; ++c) add_car(c);
    }

    void drive() {
        for (Car& c : cars) {
            float kmh = c.body->getLinearVelocity().dot(c.vehicle->getForwardVector()) * 3.6f;
            float fraction = std::clamp(kmh / 120, 0.0f, 1.0f);
            // The torque falls slowly to 90% at 0.6 of top speed, then faster to 40% just below
            // it, and is zero from 120 km/h on. At 60 km/h the fraction is 0.5 and the torque
            // 2200, which puts about 3143 on each rear wheel after halving and dividing by the
            // radius. Rolling backwards clamps the fraction to 0 and gives the full 2400.
            float torque = kmh < 120 ? 2400 * (fraction < 0.6f ? 1 - fraction / 6
                                                               : 0.9f - (fraction - 0.6f) * 1.25f)
                                     : 0;
            for (int k = 0; k < 4; ++k) {
                c.vehicle->applyEngineForce(k >= 2 ? torque / 2 / 0.35f : 0, k);
                c.vehicle->setBrake(0, k);
            }
        }
    }

    // The layer's default angular drag (0.05 per second), applied before the step as it does.
    void drag() {
        // The factor is 0.999 per step.
        for (Car& c : cars)
            c.body->setAngularVelocity(c.body->getAngularVelocity() * (1 - 0.05f * kDt));
    }

    // The timed unit: drag and vehicle impulses go in before the simulation step that integrates
    // them, and the manifolds are read only after it has refreshed them.
    void step() {
        drag();
        for (Car& c : cars) c.vehicle->updateVehicle(kDt);
        world.stepSimulation(kDt, 1, kDt);
        // Bullet moves proxies that have stopped changing into its static tree over the first
        // steps, so by the third the track is there to be balanced. The warm-up runs past this
        // point, which keeps the rebuild out of the timings.
        if (++steps == 3) broadphase.optimize();
        now.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
            bool trigger = m->getBody0()->getUserIndex() == kTrigger ||
                           m->getBody1()->getUserIndex() == kTrigger;
            if (!trigger) continue;
            // Bullet also keeps contact points that are close but still apart. Only a negative
            // distance is an overlap, and one such point is enough for the pair.
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() < 0) {
                    now.push_back({m->getBody0(), m->getBody1()});
                    break;
                }
        }
        std::sort(now.begin(), now.end());
        // A pair missing from the previous step's list is a new entry. A car inside a coin for
        // steps 5 to 7 counts once, at 5, and counts again if it leaves and returns.
        for (auto& p : now)
            if (!std::binary_search(inside.begin(), inside.end(), p)) ++enters;
        inside.swap(now);
    }

    // With 100 pieces a car goes back once it passes z = 970. The offset of -0.3 has to match com
    // in add_car.
    void keep_on_track() {
        for (Car& c : cars) {
            if (c.body->getWorldTransform().getOrigin().z() < (pieces - 3) * kPieceLength) continue;
            btTransform t(btQuaternion::getIdentity(), c.start + btVector3(0, -0.3f, 0));
            c.body->setWorldTransform(t);
            // Bullet sweeps a body's bounds over its world and interpolation poses. With the old
            // interpolation pose left in place, the bounds updated below would stretch along the
            // whole track and pair the car with everything on it.
            c.body->setInterpolationWorldTransform(t);
            c.body->setLinearVelocity(btVector3(0, 0, 0));
            c.body->setAngularVelocity(btVector3(0, 0, 0));
            world.updateSingleAabb(c.body.get());
        }
    }
};

// Works on its own copy. For an even count it takes the upper middle value, so 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_BareStep(benchmark::State& state) {
    BareTrack track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // One simulated second lets the cars settle on their springs before timing. Its trigger
    // entries stay in the enters total.
    for (int i = 0; i < 50; ++i) {
        track.drive();
        track.step();
    }
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        // Setting the engine force and sending cars back stay outside the clock, while drag, the
        // wheel rays, the tyre step and the trigger diff are inside it.
        track.drive();
        auto t0 = std::chrono::steady_clock::now();
        track.step();
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s);
        track.keep_on_track();
    }
    state.counters["median_us"] = median(samples) * 1e6;
    state.counters["collision_objects"] = track.world.getNumCollisionObjects();
    state.counters["trigger_enters"] = track.enters;
}
BENCHMARK(BM_BareStep)
    ->ArgNames({"pieces", "cars"})
    ->ArgsProduct({{10, 100, 1000}, {1, 8}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// The yard of 400 crates asleep on the ground, as bench_physics builds it: each crate a
// compound of one box, swept when it moves more than its half.
void BM_BareSleepingCrates(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LeanWorld world{&dispatcher, &broadphase, &solver, &config};
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    btBoxShape ground_shape(btVector3(100, 0.5f, 100));
    btCollisionObject ground;
    ground.setCollisionShape(&ground_shape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground.setFriction(0.6f);
    world.addCollisionObject(&ground);
    ground.forceActivationState(ISLAND_SLEEPING);
    // All 400 compounds point to this one box, so it is declared before them and outlives them.
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCompoundShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> crates;
    for (int i = 0; i < 400; ++i) {
        auto shape = std::make_unique<btCompoundShape>(true, 1);
        shape->addChildShape(btTransform::getIdentity(), &box);
        btVector3 inertia;
        shape->calculateLocalInertia(20, inertia);
        auto b = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(20, nullptr, shape.get(), inertia));
        b->setWorldTransform(
            btTransform(btQuaternion::getIdentity(),
                        btVector3((i % 20) * 2.0f - 19, 0.5f, (i / 20) * 2.0f - 19)));
        b->setFriction(0.6f);
        b->setDamping(0, 0);
        b->setCcdMotionThreshold(0.5f);
        b->setCcdSweptSphereRadius(0.4f);
        b->setSleepingThresholds(0.1f, 0.1f);
        world.addRigidBody(b.get());
        shapes.push_back(std::move(shape));
        crates.push_back(std::move(b));
    }
    // Six simulated seconds, well over the two seconds of rest that Bullet asks for by default
    // before a body may sleep.
    for (int i = 0; i < 300; ++i) world.stepSimulation(kDt, 1, kDt);
    std::vector<double> samples;
    samples.reserve(1 << 16);
    // Contacts are read back as the track twin does: manifolds of pairs with a moving side.
    std::vector<std::pair<const void*, const void*>> touching;
    auto step = [&] {
        world.stepSimulation(kDt, 1, kDt);
        touching.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            // With every crate asleep and the ground inactive, all manifolds are dropped here and
            // touching stays empty; the cost is the walk itself.
            if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
            touching.push_back({m->getBody0(), m->getBody1()});
        }
    };
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        step();
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    // Shows whether the premise held: anything above 0 means that the median includes crates that
    // were still being simulated.
    int awake = 0;
    for (auto& b : crates) awake += b->isActive();
    state.counters["median_us"] = median(samples) * 1e6;
    state.counters["awake"] = awake;
    // The crates and their shapes are declared after the world and so are destroyed before it.
    // They are taken out first because the world's destructor still visits whatever it holds.
    for (auto& b : crates) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
}
BENCHMARK(BM_BareSleepingCrates)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
