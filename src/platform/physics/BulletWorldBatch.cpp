// Static colliders placed together enter Bullet's broadphase as one balanced tree, grafted
// beside what its static tree already holds. Everything Bullet's own createProxy does per
// object is done here in the same order (ids, overlapping pairs with what was there before,
// the count of new pairs its clean-up pass reads), so the simulation is the one that adding
// them one by one gives; only the tree is shallow.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <new>

#include "platform/physics/BulletWorldDetail.h"

namespace sr {

namespace {

// Bullet's tree collider for one new proxy (pairs ordered by id, as Bullet sorts them).
struct NewPairs : btDbvt::ICollide {
    btDbvtBroadphase* bp = nullptr;
    btDbvtProxy* proxy = nullptr;
    void Process(const btDbvtNode* n) override {
        auto* a = proxy;
        auto* b = static_cast<btDbvtProxy*>(n->data);
        if (a == b) return;
        if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
        bp->m_paircache->addOverlappingPair(a, b);
        ++bp->m_newpairs;
    }
};

// Counts the pairs of a batch's leaves that overlap: Bullet, inserting one by one, meets
// each such pair once, from the later of the two (and counts it as a new pair before its
// filter refuses the static pair).
struct OverlapsWithin : btDbvt::ICollide {
    int count = 0;
    void Process(const btDbvtNode*, const btDbvtNode*) override { ++count; }
};

btDbvtNode* new_node() {
    return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
}

// Spreads a list laid in a line over the tree as it is inserted (bit-reversed order), so that
// the tree stays about as shallow as a balanced one.
std::vector<std::size_t> spread_order(std::size_t n) {
    std::size_t span = 1;
    while (span < n) span <<= 1;
    std::vector<std::size_t> order;
    order.reserve(n);
    // r counts 0 .. span-1 with its bits reversed.
    std::size_t r = 0;
    for (std::size_t i = 0; i < span; ++i) {
        if (r < n) order.push_back(r);
        std::size_t bit = span >> 1;
        while (r & bit) {
            r ^= bit;
            bit >>= 1;
        }
        r |= bit;
    }
    return order;
}

}  // namespace

void BulletWorld::flush_static_batch() {
    if (static_batch_.empty()) return;
    auto& bp = static_cast<btDbvtBroadphase&>(*broadphase_);
    const std::size_t n = static_batch_.size();
    std::vector<btDbvtProxy*> proxies(n);
    std::vector<btDbvtVolume> volumes(n);
    const int group = btBroadphaseProxy::StaticFilter;
    const int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    for (std::size_t i = 0; i < n; ++i) {
        btCollisionObject* co = static_batch_[i];
        btVector3 lo, hi;
        co->getCollisionShape()->getAabb(co->getWorldTransform(), lo, hi);
        auto* p = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(lo, hi, co, group, mask);
        p->m_uniqueId = ++bp.m_gid;
        proxies[i] = p;
        volumes[i] = btDbvtVolume::FromMM(lo, hi);
        // Pairs with what the broadphase held before the batch, in Bullet's order.
        NewPairs pairs;
        pairs.bp = &bp;
        pairs.proxy = p;
        bp.m_sets[0].collideTV(bp.m_sets[0].m_root, volumes[i], pairs);
        bp.m_sets[1].collideTV(bp.m_sets[1].m_root, volumes[i], pairs);
    }
    // The batch's own tree, then grafted into the static set. Inserted spread out it stays
    // shallow (Bullet's bottom-up rebuild is not used: it writes out of bounds when bounds
    // are so large that their sizes overflow).
    btDbvt batch;
    for (std::size_t i : spread_order(n)) proxies[i]->leaf = batch.insert(volumes[i], proxies[i]);
    OverlapsWithin within;
    batch.collideTT(batch.m_root, batch.m_root, within);
    bp.m_newpairs += within.count;
    btDbvt& fixed = bp.m_sets[1];
    if (!fixed.m_root) {
        fixed.m_root = batch.m_root;
    } else {
        btDbvtNode* top = new_node();
        top->parent = nullptr;
        top->childs[0] = fixed.m_root;
        top->childs[1] = batch.m_root;
        Merge(fixed.m_root->volume, batch.m_root->volume, top->volume);
        fixed.m_root->parent = top;
        batch.m_root->parent = top;
        fixed.m_root = top;
    }
    fixed.m_leaves += batch.m_leaves;
    batch.m_root = nullptr;  // the nodes are the static set's now
    batch.m_leaves = 0;
    // Filed as Bullet files objects it has moved to its static set.
    for (std::size_t i = 0; i < n; ++i) {
        btDbvtProxy* p = proxies[i];
        p->stage = btDbvtBroadphase::STAGECOUNT;
        p->links[0] = nullptr;
        p->links[1] = bp.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
        if (p->links[1]) p->links[1]->links[0] = p;
        bp.m_stageRoots[btDbvtBroadphase::STAGECOUNT] = p;
        dynamics_->adopt_static(static_batch_[i], p);
    }
    bp.m_fixedleft = fixed.m_leaves;
    bp.m_needcleanup = true;
    static_batch_.clear();
}

}  // namespace sr
