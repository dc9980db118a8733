#include "platform/physics/TriggerOverlap.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

namespace sr {

namespace {

// Closer to touching than this (m), the step's point is Bullet's own: GJK's answer there
// differs from the geometry's by rounding, and rounding decides the side.
constexpr btScalar kNearTouch = btScalar(1e-3);

class TriggerOverlapAlgorithm : public btActivatingCollisionAlgorithm {
  public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                            const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1,
                            btCollisionAlgorithmCreateFunc* exact)
        : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(ci.m_manifold),
          exact_(exact) {}

    ~TriggerOverlapAlgorithm() override {
        if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* out) override;

    // Asked only by continuous dispatch, which the world does not use.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*,
                                   const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && own_) manifolds.push_back(manifold_);
    }

  private:
    void process_exactly(const btCollisionObjectWrapper* body0,
                         const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                         btManifoldResult* out);

    btPersistentManifold* manifold_;
    bool own_ = false;
    btCollisionAlgorithmCreateFunc* exact_;
};

// The manifold is made, kept and refreshed as Bullet's convex algorithm does it, so that its
// points live and die on the same steps; only the new point of each step is found here.
void TriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1,
                                               const btDispatcherInfo& info,
                                               btManifoldResult* out) {
    if (!manifold_) {
        manifold_ =
            m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        own_ = true;
    }
    out->setPersistentManifold(manifold_);
    const bool box_first = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* box_side = box_first ? body0 : body1;
    const btCollisionObjectWrapper* ball_side = box_first ? body1 : body0;
    const auto* box = static_cast<const btBoxShape*>(box_side->getCollisionShape());
    const auto* ball = static_cast<const btSphereShape*>(ball_side->getCollisionShape());

    // Bullet's box is its core (half extents less the margin) grown by the margin; its
    // sphere a point grown by the radius.
    const btTransform& frame = box_side->getWorldTransform();
    const btVector3 centre = ball_side->getWorldTransform().getOrigin();
    const btVector3 local = frame.invXform(centre);
    const btVector3& core = box->getHalfExtentsWithoutMargin();
    const btScalar box_margin = box->getMargin();
    const btScalar radius = ball->getMargin();
    btVector3 nearest = local;
    for (int i = 0; i < 3; ++i) btClamp(nearest[i], -core[i], core[i]);
    const btVector3 off = local - nearest;
    const btScalar off2 = off.length2();
    btScalar distance;
    btVector3 outward;  // from the box toward the ball's centre
    btVector3 on_box;   // the box's surface point nearest the ball (deepest in it)
    if (off2 > 0) {
        const btScalar len = btSqrt(off2);
        distance = len - radius - box_margin;
        outward = frame.getBasis() * (off / len);
        on_box = frame(nearest) + outward * box_margin;
    } else {
        // The centre is in the core: out through the nearest face.
        int axis = 0;
        btScalar least = core[0] - btFabs(local[0]);
        for (int i = 1; i < 3; ++i)
            if (core[i] - btFabs(local[i]) < least) {
                least = core[i] - btFabs(local[i]);
                axis = i;
            }
        btVector3 face(0, 0, 0);
        face[axis] = local[axis] < 0 ? btScalar(-1) : btScalar(1);
        outward = frame.getBasis() * face;
        distance = -(least + box_margin + radius);
        on_box = centre + outward * (least + box_margin);
    }
    if (btFabs(distance) < kNearTouch) {
        process_exactly(body0, body1, info, out);
    } else if (distance <= manifold_->getContactBreakingThreshold()) {
        // As GJK reports it: the normal on the second shape, pointing at the first, and the
        // point on the second shape.
        if (box_first)
            out->addContactPoint(-outward, centre - outward * radius, distance);
        else
            out->addContactPoint(outward, on_box, distance);
    }
    if (own_) out->refreshContactPoints();
}

// Bullet's own algorithm for these shapes, on this manifold, for one step.
void TriggerOverlapAlgorithm::process_exactly(const btCollisionObjectWrapper* body0,
                                              const btCollisionObjectWrapper* body1,
                                              const btDispatcherInfo& info,
                                              btManifoldResult* out) {
    btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
    ci.m_manifold = manifold_;
    btCollisionAlgorithm* exact = exact_->CreateCollisionAlgorithm(ci, body0, body1);
    exact->processCollision(body0, body1, info, out);
    exact->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(exact);
}

}  // namespace

btCollisionAlgorithm* TriggerOverlapCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    if (body0->getCollisionObject()->hasContactResponse() &&
        body1->getCollisionObject()->hasContactResponse())
        return solid_->CreateCollisionAlgorithm(ci, body0, body1);
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
    return new (mem) TriggerOverlapAlgorithm(ci, body0, body1, solid_);
}

}  // namespace sr
