/*
 * Turns the collider pairs marked during a scan into enter, stay and exit events and calls the
 * components on both sides. A step runs begin_scan(), touch() for what touches, collect(), then
 * deliver(), which still reads contact points out of the pairs. pairs_ owns the records, while
 * by_key_, live_ and made_ point into it, so a pair is first marked dead and freed only when those
 * pointers are gone or will not be read again. Since a callback may end pairs during delivery,
 * events name their pair by seq rather than by pointer.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/core/ComponentType.h"
#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsProxies.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

// The same for either argument order: ids 7 and 3 both ways give (7 << 32) | 3. Keys stay distinct
// only while ids fit in 32 bits.
std::uint64_t ContactTracker::key(const ColliderProxy* x, const ColliderProxy* y) {
    std::uint64_t lo = std::min(x->id, y->id), hi = std::max(x->id, y->id);
    return (hi << 32) | lo;
}

// Needs begin_scan() first: seen starts at 0, so in scan 0 a new pair would skip the reset below
// and lose its trigger flag.
ContactTracker::Pair& ContactTracker::touch(ColliderProxy* x, ColliderProxy* y, bool trigger) {
    std::uint64_t k = key(x, y);
    auto it = by_key_.find(k);
    Pair* p;
    if (it == by_key_.end()) {
        pairs_.push_back(std::make_unique<Pair>());
        p = pairs_.back().get();
        p->seq = ++next_seq_;
        // Sides go by id, not by argument order, so a caller that fills in signed values must look
        // at which collider ended up as a.
        p->a = x->id < y->id ? x : y;
        p->b = x->id < y->id ? y : x;
        by_key_.emplace(k, p);
        made_.push_back(p);
    } else {
        p = it->second;
        // A dormant pair is not in live_, so only the full walk in collect() will reach it.
        if (p->dormant) restless_ = true;
    }
    // The first touch of a scan clears the last step's data. Later touches in the same scan find
    // the pair as already filled in, and their trigger argument is ignored.
    if (p->seen != scan_) {
        p->seen = scan_;
        p->trigger = trigger;
        p->has_velocity = false;
        p->relative_velocity = {};
        p->impulse = {};
        p->contacts.clear();
    }
    return *p;
}

// Copies the colliders and bodies out of the proxies, so an exit can still be delivered once its
// pair is gone.
ContactEvent ContactTracker::make_event(const Pair& p, ContactEvent::Phase phase) const {
    ContactEvent e;
    e.phase = phase;
    e.trigger = p.trigger;
    e.seq = p.seq;
    e.a = p.a->collider;
    e.b = p.b->collider;
    e.body_a = p.a->home ? p.a->home->rb : nullptr;
    e.body_b = p.b->home ? p.b->home->rb : nullptr;
    if (phase != ContactEvent::Phase::Exit) {
        e.relative_velocity = p.relative_velocity;
        e.impulse = p.impulse;
    }
    return e;
}

namespace {

// Asleep or static: a pair of two such sides cannot have changed. Read after the step
// (bodies note whether they are awake as their poses are written back).
bool resting(const ColliderProxy* c) {
    // A home without a body does not count as resting, while a collider with neither a home nor an
    // object of its own does.
    if (c->home) return c->home->body() && !c->home->awake;
    return !c->own || !c->own->object->isActive();
}

}  // namespace

// A binary search, which relies on pairs_ staying sorted by seq. A dead pair still in the list is
// reported as null.
ContactTracker::Pair* ContactTracker::find(std::uint64_t seq) const {
    auto it = std::lower_bound(
        pairs_.begin(), pairs_.end(), seq,
        [](const std::unique_ptr<Pair>& p, std::uint64_t s) { return p->seq < s; });
    return it != pairs_.end() && (*it)->seq == seq && !(*it)->dead ? it->get() : nullptr;
}

// With the key gone, the same two colliders touching again get a new pair, a new seq and a new
// enter.
void ContactTracker::end(Pair& p) {
    by_key_.erase(key(p.a, p.b));
    p.dead = true;
    ++dead_;
}

void ContactTracker::sweep_dead() {
    if (dead_ == 0) return;
    // remove_if keeps the survivors in order, as find() needs. The dead pairs are freed here.
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [](auto& p) { return p->dead; }),
                 pairs_.end());
    dead_ = 0;
}

bool ContactTracker::settle(Pair& p, std::vector<ContactEvent>& out) {
    p.dormant = false;
    if (p.seen == scan_) {
        out.push_back(
            make_event(p, p.fresh ? ContactEvent::Phase::Enter : ContactEvent::Phase::Stay));
        p.fresh = false;
        return true;
    }
    if (!p.fresh && resting(p.a) && resting(p.b)) {
        // Not scanned because nothing there moves: it carries on, silently.
        p.dormant = true;
        return true;
    }
    ContactEvent e = make_event(p, ContactEvent::Phase::Exit);
    // The entered flags are set on delivery, not on collection, so a pair whose enter reached
    // neither side ends without an event.
    e.to_a = p.entered_a;
    e.to_b = p.entered_b;
    if (e.to_a || e.to_b) out.push_back(std::move(e));
    end(p);
    return false;
}

void ContactTracker::collect(std::vector<ContactEvent>& out) {
    if (restless_) {
        // Every pair, dormant ones included.
        restless_ = false;
        live_.clear();
        for (auto& up : pairs_) {
            Pair& p = *up;
            if (!p.dead && settle(p, out) && !p.dormant) live_.push_back(&p);
        }
    } else {
        // A dormant pair stays as it is: neither side has stirred, and it was not touched.
        std::size_t kept = 0;
        // Compacts in place: kept never passes the read position. Pairs from made_ follow because
        // their seq is higher, which keeps live_ in order.
        for (Pair* p : live_)
            if (settle(*p, out) && !p->dormant) live_[kept++] = p;
        live_.resize(kept);
        for (Pair* p : made_)
            if (settle(*p, out) && !p->dormant) live_.push_back(p);
    }
    // The full walk has already met these pairs through pairs_. The sweep below needs more than a
    // quarter dead: of 100 pairs, 26 trigger it and 25 do not.
    made_.clear();
    // Ended pairs are swept out once they are a good part of the list.
    if (dead_ * 4 > pairs_.size()) sweep_dead();
}

void ContactTracker::drop(ColliderProxy* c, bool both_sides, std::vector<ContactEvent>& out) {
    bool ended = false;
    for (auto& up : pairs_) {
        Pair& p = *up;
        if (p.dead || (p.a != c && p.b != c)) continue;
        // A side that never heard the enter hears no exit either.
        ContactEvent e = make_event(p, ContactEvent::Phase::Exit);
        // If c is side a and both_sides is false, to_a is false and only b can hear the exit.
        e.to_a = (both_sides || p.a != c) && p.entered_a;
        e.to_b = (both_sides || p.b != c) && p.entered_b;
        if (e.to_a || e.to_b) out.push_back(std::move(e));
        end(p);
        ended = true;
    }
    if (!ended) return;
    // The pairs the next collect looks at are worked out afresh.
    restless_ = true;
    // Must come before the sweep, which frees the pairs: another drop() before the next collect()
    // reads made_ again. live_ needs no pruning, as restless_ makes collect() clear it unread.
    made_.erase(std::remove_if(made_.begin(), made_.end(), [](Pair* p) { return p->dead; }),
                made_.end());
    sweep_dead();
}

namespace {

const char* hook_name(const ContactEvent& e) {
    using P = ContactEvent::Phase;
    if (e.trigger)
        return e.phase == P::Enter  ? "on_trigger_enter"
               : e.phase == P::Stay ? "on_trigger_stay"
                                    : "on_trigger_exit";
    return e.phase == P::Enter  ? "on_collision_enter"
           : e.phase == P::Stay ? "on_collision_stay"
                                : "on_collision_exit";
}

// The objects that hear about a collider's contacts: its own, and its body's.
void receivers(Collider& c, Rigidbody* body, GameObject* out[2]) {
    out[0] = &c.game_object();
    // Null when the body sits on the collider's own object, so that object is not called twice.
    out[1] = body && &body->game_object() != out[0] ? &body->game_object() : nullptr;
}

// Triggers use only `other`, collisions only `collision`.
void call(Component& comp, const ContactEvent& e, Collider& other, const Collision* collision) {
    using P = ContactEvent::Phase;
    guarded(&comp, hook_name(e), [&] {
        if (e.trigger) {
            if (e.phase == P::Enter)
                comp.on_trigger_enter(other);
            else if (e.phase == P::Stay)
                comp.on_trigger_stay(other);
            else
                comp.on_trigger_exit(other);
        } else {
            if (e.phase == P::Enter)
                comp.on_collision_enter(*collision);
            else if (e.phase == P::Stay)
                comp.on_collision_stay(*collision);
            else
                comp.on_collision_exit(*collision);
        }
    });
}

}  // namespace

// `pair` is null for exits, which leaves the contact list empty.
void ContactTracker::deliver_side(const ContactEvent& e, const Pair* pair, bool side_a) {
    Collider& self = side_a ? *e.a : *e.b;
    Collider& other = side_a ? *e.b : *e.a;
    // A side that has left the world meanwhile hears no more of it.
    if (!self.proxy()) return;
    Rigidbody* self_body = side_a ? e.body_a : e.body_b;
    Rigidbody* other_body = side_a ? e.body_b : e.body_a;
    GameObject* objects[2];
    receivers(self, self_body, objects);
    std::uint8_t stay_hook = e.trigger ? kHookTriggerStay : kHookCollisionStay;
    bool stay = e.phase == ContactEvent::Phase::Stay;
    // Checked before the Collision is filled, so a stay nobody overrides costs no copying.
    if (stay) {
        bool heard = false;
        for (GameObject* g : objects) heard = heard || (g && (g->component_hooks() & stay_hook));
        if (!heard) return;
    }

    if (static_cast<int>(scratch_.size()) <= depth_)
        scratch_.push_back(std::make_unique<Collision>());
    // A nested delivery runs at depth 1 and takes slot 1, leaving the outer callback's data alone.
    // The slots are held by pointer, so this reference survives scratch_ growing.
    Collision& collision = *scratch_[static_cast<std::size_t>(depth_)];
    ++depth_;
    if (!e.trigger) {
        collision.collider = &other;
        collision.game_object = other_body ? &other_body->game_object() : &other.game_object();
        collision.rigidbody = other_body;
        // Events are stored as side a sees them: if b moves at (0, -5, 0) relative to a, side b
        // reads (0, 5, 0).
        collision.relative_velocity = side_a ? e.relative_velocity : -e.relative_velocity;
        collision.impulse = side_a ? e.impulse : -e.impulse;
        collision.contacts.clear();
        if (pair)
            for (const ContactSample& s : pair->contacts)
                collision.contacts.push_back({s.point, side_a ? s.normal : -s.normal, s.separation,
                                              Ref<Collider>(&self), Ref<Collider>(&other)});
    }
    // `pair` must not be read from here on, since a callback may drop it and have it freed. The
    // contacts were copied above for that reason.
    for (GameObject* g : objects) {
        if (!g) continue;
        // Every component hears it, enabled or not; those a callback adds hear the next one.
        std::size_t n = g->components().size();
        // The size is read again on each turn because a callback may also remove components.
        for (std::size_t i = 0; i < n && i < g->components().size(); ++i) {
            Component& comp = *g->components()[i];
            if (stay && !(comp.type().hooks & stay_hook)) continue;
            call(comp, e, other, &collision);
        }
    }
    --depth_;
}

// The list is walked in place, so a delivery started from a callback needs a vector of its own.
void ContactTracker::deliver(const std::vector<ContactEvent>& events) {
    using P = ContactEvent::Phase;
    for (const ContactEvent& e : events) {
        if (e.phase == P::Exit) {
            if (e.to_a) deliver_side(e, nullptr, true);
            if (e.to_b) deliver_side(e, nullptr, false);
            continue;
        }
        for (bool side_a : {true, false}) {
            // A callback may have ended the pair (deactivated or destroyed a side).
            Pair* pair = find(e.seq);
            // Leaves only the loop over the two sides; the next event still goes out.
            if (!pair) break;
            if (!(side_a ? e.to_a : e.to_b)) continue;
            // Set before the callback runs, so if that callback drops the pair, drop() already
            // counts this side as entered.
            bool& entered = side_a ? pair->entered_a : pair->entered_b;
            if (e.phase == P::Enter)
                entered = true;
            else if (!entered)
                continue;
            deliver_side(e, pair, side_a);
        }
    }
}

}  // namespace sr
