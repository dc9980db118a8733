#include "platform/physics/ColliderRay.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsProxies.h"

namespace sr {

namespace {

const PhysObject* object_of(const btCollisionObject* o) {
    return o ? static_cast<const PhysObject*>(o->getUserPointer()) : nullptr;
}

// Entry fraction of the segment from a to b (local to the box) into the box, and the face's
// normal; false when it misses, ends before the box, or starts inside.
bool ray_box(const btVector3& a, const btVector3& b, const btVector3& half, btScalar& t,
             btVector3& n) {
    btVector3 d = b - a;
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < SIMD_EPSILON) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - a[i]) / d[i];
        btScalar t2 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    if (axis < 0 || enter < 0 || enter > 1) return false;
    t = enter;
    n.setZero();
    n[axis] = side;
    return true;
}

bool ray_sphere(const btVector3& a, const btVector3& b, btScalar r, btScalar& t, btVector3& n) {
    // In double: far-off rays square past a float's range.
    double ax = a.x(), ay = a.y(), az = a.z();
    double dx = double(b.x()) - ax, dy = double(b.y()) - ay, dz = double(b.z()) - az;
    double dd = dx * dx + dy * dy + dz * dz;
    if (dd < SIMD_EPSILON) return false;
    double c = ax * ax + ay * ay + az * az - double(r) * r;
    if (c <= 0) return false;  // starts inside
    double half_b = ax * dx + ay * dy + az * dz;
    double disc = half_b * half_b - dd * c;
    if (half_b >= 0 || disc < 0) return false;
    double u = (-half_b - std::sqrt(disc)) / dd;
    if (u > 1) return false;
    t = static_cast<btScalar>(u);
    n = btVector3(btScalar(ax + dx * u), btScalar(ay + dy * u), btScalar(az + dz * u)) / r;
    n.normalize();
    return true;
}

}  // namespace

ColliderRay::ColliderRay(const btVector3& from, const btVector3& to, std::uint32_t layer_mask,
                         bool query_triggers, const BodyProxy* skip)
    : from_(from), to_(to), layer_mask_(layer_mask), query_triggers_(query_triggers), skip_(skip) {
    // The tree is searched along the segment itself (0 at `from`, 1 at `to`): no length to
    // work out, which would also overflow a float for rays beyond about 1.8e19 m.
    btVector3 span = to - from;
    for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] = span[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / span[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = 1;
}

namespace {

// Depth first, the second child before the first: the order Bullet's own ray test walks a
// tree in (equal hits resolve the same way), without its allocation and virtual calls.
// `enter` says whether a node is worth looking into, `reach` gets the leaves entered. A
// node's two children are tested together before they are stacked (their boxes are loaded
// at once rather than one after the other); what is reached, and in what order, is the same.
// The stack only needs the tree's depth; a deep tree moves it to the heap.
template <class Enter, class Reach>
void walk(const btDbvtNode* root, Enter&& enter, Reach&& reach) {
    if (!root || !enter(*root)) return;
    constexpr std::size_t kLocal = 64;
    const btDbvtNode* local[kLocal];
    std::vector<const btDbvtNode*> deep;
    const btDbvtNode** stack = local;
    std::size_t room = kLocal;
    std::size_t depth = 1;
    stack[0] = root;
    do {
        const btDbvtNode* node = stack[--depth];
        if (node->isleaf()) {
            reach(*node);
            continue;
        }
        if (depth + 2 > room) {
            if (deep.empty()) deep.assign(local, local + depth);
            deep.resize(room * 2);
            stack = deep.data();
            room = deep.size();
        }
        const btDbvtNode* first = node->childs[0];
        const btDbvtNode* second = node->childs[1];
        const bool take_first = enter(*first), take_second = enter(*second);
        if (take_first) stack[depth++] = first;
        if (take_second) stack[depth++] = second;
    } while (depth);
}

btScalar largest(const btVector3& v) {
    return std::max({std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())});
}

// Bullet's slab test of a ray against a node's box (btRayAabb2, as its ray test uses it).
struct Slab {
    btVector3 from, inverse;
    unsigned signs[3];
    btScalar lambda_max;

    void aim(const ColliderRay& ray) {
        from = ray.from();
        inverse = ray.m_rayDirectionInverse;
        for (int i = 0; i < 3; ++i) signs[i] = ray.m_signs[i];
        lambda_max = ray.m_lambda_max;
    }
    bool operator()(const btDbvtNode& node) const {
        const btVector3 bounds[2] = {node.volume.Mins(), node.volume.Maxs()};
        btScalar tmin = 1;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambda_max);
    }
};

}  // namespace

void ColliderRay::cast(btBroadphaseInterface& broadphase) {
    if (typeid(broadphase) == typeid(btDbvtBroadphase)) {
        // The dynamic set, then the fixed one, as Bullet's own ray test.
        const auto& dbvt = static_cast<const btDbvtBroadphase&>(broadphase);
        Slab slab;
        slab.aim(*this);
        auto reach = [this](const btDbvtNode& leaf) {
            ColliderRay::process(static_cast<const btBroadphaseProxy*>(leaf.data));
        };
        walk(dbvt.m_sets[0].m_root, slab, reach);
        walk(dbvt.m_sets[1].m_root, slab, reach);
    } else {
        broadphase.rayTest(from_, to_, *this);
    }
    if (hit_) normal_.normalize();
}

void ColliderRay::cast_together(btBroadphaseInterface& broadphase, ColliderRay* const* rays,
                                int count) {
    constexpr int kMost = 16;
    if (count < 2 || count > kMost || typeid(broadphase) != typeid(btDbvtBroadphase)) {
        for (int i = 0; i < count; ++i) rays[i]->cast(broadphase);
        return;
    }
    // A tree node's box holds its children's (Bullet merges them exactly), and the slab test
    // can only pass more on a larger box: a ray cast alone reaches exactly the leaves it
    // passes the slab test of. So one walk, entering what comes near any of the rays, with
    // each ray's own test at the leaves, finds what each would alone, in the same order.
    btVector3 lo = rays[0]->from_, hi = lo;
    btScalar far = 0;
    for (int i = 0; i < count; ++i) {
        const ColliderRay& r = *rays[i];
        lo.setMin(r.from_);
        lo.setMin(r.to_);
        hi.setMax(r.from_);
        hi.setMax(r.to_);
        far = std::max(far, largest(r.to_ - r.from_));
    }
    // Wider than the slab test's rounding could ever reach past.
    far = std::max({far, largest(lo), largest(hi)});
    const btScalar slack = btScalar(1e-3) + far * btScalar(1e-4);
    lo -= btVector3(slack, slack, slack);
    hi += btVector3(slack, slack, slack);
#if defined(__SSE__)
    // The six comparisons at once (the fourth lane is padding, left out of the mask).
    const __m128 lo4 = _mm_loadu_ps(lo.m_floats), hi4 = _mm_loadu_ps(hi.m_floats);
    auto near = [lo4, hi4](const btDbvtNode& node) {
        const __m128 a = _mm_loadu_ps(node.volume.Mins().m_floats);
        const __m128 b = _mm_loadu_ps(node.volume.Maxs().m_floats);
        return (_mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(a, hi4), _mm_cmplt_ps(b, lo4))) & 7) == 0;
    };
#else
    auto near = [&lo, &hi](const btDbvtNode& node) {
        const btVector3& a = node.volume.Mins();
        const btVector3& b = node.volume.Maxs();
        return !((a.x() > hi.x()) | (a.y() > hi.y()) | (a.z() > hi.z()) | (b.x() < lo.x()) |
                 (b.y() < lo.y()) | (b.z() < lo.z()));
    };
#endif
    Slab slabs[kMost];
    for (int i = 0; i < count; ++i) slabs[i].aim(*rays[i]);
    auto reach = [&](const btDbvtNode& leaf) {
        const auto* p = static_cast<const btBroadphaseProxy*>(leaf.data);
        for (int i = 0; i < count; ++i)
            if (slabs[i](leaf)) rays[i]->ColliderRay::process(p);
    };
    const auto& dbvt = static_cast<const btDbvtBroadphase&>(broadphase);
    walk(dbvt.m_sets[0].m_root, near, reach);
    walk(dbvt.m_sets[1].m_root, near, reach);
    for (int i = 0; i < count; ++i)
        if (rays[i]->hit_) rays[i]->normal_.normalize();
}

bool ColliderRay::wanted(const ColliderProxy* c) const {
    return c && (layer_mask_ & (1u << c->object->layer())) != 0;
}

bool ColliderRay::wanted(const PhysObject& single) const {
    std::uint64_t changes = GameObject::layer_changes();
    if (single.layer_seen != changes) {
        single.layer_bit = 1u << single.single->object->layer();
        single.layer_seen = changes;
    }
    return (layer_mask_ & single.layer_bit) != 0;
}

bool ColliderRay::process(const btBroadphaseProxy* proxy) {
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysObject* o = object_of(co);
    if (!o || o->solid_free || !o->in_world) return true;
    if (skip_ && o->body == skip_) return true;
    if (o->kind == ObjectKind::Trigger && !query_triggers_) return true;
    if (o->kind != ObjectKind::Body) {
        if (o->single && wanted(*o))
            test(*co, o->single, *co->getCollisionShape(), co->getWorldTransform());
        return true;
    }
    const auto* compound = static_cast<const btCompoundShape*>(co->getCollisionShape());
    int n = std::min(compound->getNumChildShapes(), static_cast<int>(o->colliders.size()));
    for (int i = 0; i < n; ++i) {
        ColliderProxy* c = o->colliders[static_cast<std::size_t>(i)];
        if (wanted(c))
            test(*co, c, *compound->getChildShape(i),
                 co->getWorldTransform() * compound->getChildTransform(i));
    }
    return true;
}

void ColliderRay::test(const btCollisionObject& object, ColliderProxy* c,
                       const btCollisionShape& shape, const btTransform& pose) {
    btScalar t = 1;
    btVector3 n(0, 0, 0);
    bool hit = false;
    btVector3 a = pose.invXform(from_), b = pose.invXform(to_);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(shape);
            btScalar m = box.getMarginNV();  // as getHalfExtentsWithMargin, without its calls
            hit = ray_box(a, b, box.getHalfExtentsWithoutMargin() + btVector3(m, m, m), t, n);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            hit = ray_sphere(a, b, static_cast<const btSphereShape&>(shape).getRadius(), t, n);
            break;
        default: {
            // Capsules: small and round, where Bullet's own cast is good.
            btCollisionWorld::ClosestRayResultCallback one(from_, to_);
            one.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btTransform ta, tb;
            ta.setIdentity();
            tb.setIdentity();
            ta.setOrigin(from_);
            tb.setOrigin(to_);
            btCollisionWorld::rayTestSingle(ta, tb, const_cast<btCollisionObject*>(&object), &shape,
                                            pose, one);
            if (one.hasHit()) {
                hit = true;
                t = one.m_closestHitFraction;
                n = pose.getBasis().inverse() * one.m_hitNormalWorld;
            }
            break;
        }
    }
    if (!hit || t >= fraction_) return;
    fraction_ = t;
    normal_ = pose.getBasis() * n;
    hit_ = c;
    object_ = &object;
}

}  // namespace sr
