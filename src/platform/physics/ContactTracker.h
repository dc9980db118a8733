#pragma once
// Trigger and collision pairs from one step to the next: which collider pairs touch, when
// they started and when they stopped, and the callbacks that follow. Pairs are ordered by
// when they first met, which is the order their callbacks go out. Internal.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collision.h"

namespace sr {

class Collider;
class Rigidbody;
struct Collision;
struct ColliderProxy;

struct ContactSample {
    Vec3 point;
    Vec3 normal;  // toward side a
    float separation = 0;
};

struct ContactEvent {
    enum class Phase : std::uint8_t { Enter, Stay, Exit };
    Phase phase = Phase::Enter;
    bool trigger = false;
    std::uint64_t seq = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    Rigidbody* body_a = nullptr;
    Rigidbody* body_b = nullptr;
    bool to_a = true;  // deliver to side a's objects
    bool to_b = true;
    Vec3 relative_velocity;  // of b relative to a
    Vec3 impulse;            // on a
    // Enters and stays read their contact points from the pair when they are delivered.
};

class ContactTracker {
  public:
    struct Pair {
        std::uint64_t seq = 0;
        ColliderProxy* a = nullptr;  // the lower id
        ColliderProxy* b = nullptr;
        bool trigger = false;
        bool fresh = true;       // no enter collected yet
        bool entered_a = false;  // side a has had its enter (only then does it get stays, an exit)
        bool entered_b = false;
        bool dormant = false;  // both sides at rest, not looked at until one of them stirs
        bool dead = false;     // ended, waiting to be swept out of the list
        std::uint64_t seen = 0;
        bool has_velocity = false;
        Vec3 relative_velocity;
        Vec3 impulse;
        std::vector<ContactSample> contacts;
    };

    // A scan marks every pair that touches in this step, then collect() turns the marks
    // into enters, stays and exits (dropping the pairs that ended).
    void begin_scan() { ++scan_; }
    Pair& touch(ColliderProxy* x, ColliderProxy* y, bool trigger);
    void collect(std::vector<ContactEvent>& out);
    // A side may have stirred (a body woke, a static collider began to move, colliders were
    // built or taken apart): the next collect looks at resting pairs too.
    void restless() { restless_ = true; }
    // Ends every pair of `c` now. Exits go to the other side only, unless both_sides.
    void drop(ColliderProxy* c, bool both_sides, std::vector<ContactEvent>& out);
    // Calls the components. Enters and stays of pairs that ended meanwhile are skipped; stays
    // go only to components whose class overrides the stay hook.
    void deliver(const std::vector<ContactEvent>& events);

    std::size_t pair_count() const { return pairs_.size() - dead_; }

  private:
    ContactEvent make_event(const Pair& p, ContactEvent::Phase phase) const;
    // Turns one pair's mark into its event; false when the pair ended.
    bool settle(Pair& p, std::vector<ContactEvent>& out);
    void end(Pair& p);
    void sweep_dead();
    void deliver_side(const ContactEvent& e, const Pair* pair, bool side_a);
    static std::uint64_t key(const ColliderProxy* x, const ColliderProxy* y);

    Pair* find(std::uint64_t seq) const;

    // By seq: a new pair has the highest one, so appending keeps the order. Ended pairs
    // stay (marked dead) until enough of them pile up.
    std::vector<std::unique_ptr<Pair>> pairs_;
    std::size_t dead_ = 0;
    // The pairs a collect looks at, by seq, while nothing stirs: all but the dormant ones,
    // and those made in this scan.
    std::vector<Pair*> live_;
    std::vector<Pair*> made_;
    bool restless_ = true;
    std::unordered_map<std::uint64_t, Pair*> by_key_;
    std::uint64_t next_seq_ = 0;
    std::uint64_t scan_ = 0;
    // Reused for every callback (one per nesting level: a callback may end pairs, whose exits
    // are delivered at once), so that delivering allocates nothing.
    std::vector<std::unique_ptr<Collision>> scratch_;
    int depth_ = 0;
};

}  // namespace sr
