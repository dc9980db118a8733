// Queries: ray casts.

#include "platform/physics/BulletWorld.h"

#include "platform/physics/BulletWorldDetail.h"

namespace sr {

using namespace bw;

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

}  // namespace sr
