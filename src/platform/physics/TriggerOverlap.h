#pragma once
// Box against sphere where one side is a trigger. Bullet runs these through GJK and, once
// the shapes overlap, a full EPA penetration solve every step, although a trigger only asks
// whether they overlap. This answers from the geometry (the box rounded by its margin, as
// Bullet sees it) and hands the manifold the point GJK would have found; within a hair of
// touching it asks Bullet's own GJK and EPA, so enter and exit fall on the same steps.
// Solid pairs go to Bullet's algorithm untouched. Internal to platform/physics.

#include <btBulletCollisionCommon.h>

namespace sr {

class TriggerOverlapCreateFunc : public btCollisionAlgorithmCreateFunc {
  public:
    // `solid`: Bullet's own create function for these shapes (convex against convex).
    explicit TriggerOverlapCreateFunc(btCollisionAlgorithmCreateFunc* solid) : solid_(solid) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

  private:
    btCollisionAlgorithmCreateFunc* solid_;
};

}  // namespace sr
