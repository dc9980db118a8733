/*
 * Keeps each transform's local pose as the source of truth and derives the world pose from it on
 * demand. Setters store local values, converting world input into the parent's frame, then mark
 * the subtree stale. World getters refresh first, which pulls the parent's pose up the chain as
 * far as it is stale. The caching rests on one rule: below a stale transform everything is stale
 * too.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sr {

namespace {
// Shared by all transforms so a new stamp exceeds every earlier one. With parent 5 and child 7,
// moving the parent gives it 8 and the child's world_version() rises to 8; separate counters could
// hide the change behind the 7.
std::uint64_t g_stamp = 0;

}  // namespace

Transform::Transform(GameObject& owner) : owner_(&owner), stamp_(++g_stamp) {}

void Transform::mark_dirty() {
    stamp_ = ++g_stamp;
    notify_watch();
    // Descendants are already stale here, so the walk can stop. The stamp is advanced before this
    // test because versions can be compared without the pose being read in between.
    if (dirty_) return;
    dirty_ = true;
    auto down = [](Transform& t, auto& self) -> void {
        if (t.dirty_) return;
        t.dirty_ = true;
        t.notify_watch();
        for (Transform* c : t.children_) self(*c, self);
    };
    for (Transform* c : children_) down(*c, down);
}

std::uint64_t Transform::world_version() const {
    std::uint64_t v = stamp_;
    for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->stamp_);
    return v;
}

void Transform::refresh() const {
    if (!dirty_) return;
    if (parent_) {
        Quat pr = parent_->rotation();
        Vec3 ps = parent_->lossy_scale();
        world_rotation_ = pr * local_rotation_;
        // Scale, then rotate, then offset: an unrotated parent at x 10 with scale 2 puts local x 1
        // at 12.
        world_position_ = parent_->position() + pr * local_position_.scaled(ps);
        // Multiplied per axis, so skew from a rotated child under an uneven scale is not
        // represented.
        world_scale_ = ps.scaled(local_scale_);
    } else {
        world_rotation_ = local_rotation_;
        world_position_ = local_position_;
        world_scale_ = local_scale_;
    }
    dirty_ = false;
}

void Transform::set_local_position(Vec3 p) {
    local_position_ = p;
    mark_dirty();
}

void Transform::set_local_rotation(Quat q) {
    local_rotation_ = q.normalized();
    mark_dirty();
}

void Transform::set_local_scale(Vec3 s) {
    local_scale_ = s;
    mark_dirty();
}

Vec3 Transform::position() const {
    refresh();
    return world_position_;
}

Quat Transform::rotation() const {
    refresh();
    return world_rotation_;
}

Vec3 Transform::lossy_scale() const {
    refresh();
    return world_scale_;
}

namespace {
// An axis with zero scale has no inverse and yields 0 instead of infinity or NaN.
Vec3 safe_divide(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::set_position(Vec3 p) {
    local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
    mark_dirty();
}

void Transform::set_rotation(Quat q) {
    q = q.normalized();
    local_rotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
    mark_dirty();
}

void Transform::set_position_and_rotation(Vec3 p, Quat q) {
    q = q.normalized();
    if (parent_) {
        // What set_position and set_rotation work out, with the parent's inverse taken once.
        parent_->refresh();
        // Reads the parent's cached fields directly, hence the explicit refresh just before.
        const Quat back = parent_->world_rotation_.inverse();
        local_position_ = safe_divide(back * (p - parent_->world_position_), parent_->world_scale_);
        local_rotation_ = (back * q).normalized();
    } else {
        local_position_ = p;
        local_rotation_ = q;
    }
    mark_dirty();
}

void Transform::set_local_pose(Vec3 p, Quat unit_q) {
    local_position_ = p;
    local_rotation_ = unit_q;
    mark_dirty();
}

Vec3 Transform::transform_point(Vec3 local) const {
    refresh();
    return world_position_ + world_rotation_ * local.scaled(world_scale_);
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
    refresh();
    return safe_divide(world_rotation_.inverse() * (world - world_position_), world_scale_);
}

void Transform::translate(Vec3 delta, Space space) {
    // Turned but not scaled: a Self delta of length 1 moves one world unit.
    if (space == Space::Self) delta = rotation() * delta;
    set_position(position() + delta);
}

void Transform::rotate(Vec3 euler_deg, Space space) {
    Quat q = Quat::euler(euler_deg);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        set_local_rotation(local_rotation_ * q);
    else
        set_rotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = Quat::angle_axis(degrees, axis);
    if (space == Space::Self)
        set_local_rotation(local_rotation_ * q);
    else
        set_rotation(q * rotation());
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
    Vec3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (dir.sqr_length() < 1e-12f) return;
    set_rotation(Quat::look_rotation(dir, world_up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::is_child_of(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::set_parent(Transform* parent, bool world_position_stays) {
    if (parent == parent_) return;
    if (parent && parent->owner_->dying()) {
        log_warning("cannot parent ", owner_->name(), " under ", parent->owner_->name(),
                    ", which is being destroyed");
        return;
    }
    // is_child_of counts the transform itself, so self-parenting is refused too. A loop would keep
    // every walk to the root from ending.
    if (parent && parent->is_child_of(*this))
        throw ContentFault("cannot parent " + owner_->name() + " under its own descendant");
    // Taken before relinking, since a later refresh would use the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossy_scale();
    Transform* old = parent_;
    if (old) old->children_.erase(std::find(old->children_.begin(), old->children_.end(), this));
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (world_position_stays) {
        local_position_ = parent ? parent->inverse_transform_point(wp) : wp;
        local_rotation_ = parent ? (parent->rotation().inverse() * wr).normalized() : wr;
        local_scale_ = parent ? safe_divide(ws, parent->lossy_scale()) : ws;
    }
    mark_dirty();
    // Comes last because the world may run enable or disable callbacks, which must see finished
    // links and pose.
    owner_->world().on_parent_changed(*owner_, old);
}

Transform& Transform::child(int index) const {
    return *at(children_, index, "children");
}

// Takes the first child matching each name and never backtracks: with two children "a", "a/b"
// fails if only the second has "b". An empty path gives null.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_->name() == head) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

// A root counts among its scene's roots, or gives 0 when it has no scene.
int Transform::sibling_index() const {
    if (!parent_) {
        if (Scene* s = owner_->scene()) {
            auto& r = s->roots();
            auto it = std::find(r.begin(), r.end(), owner_);
            return it == r.end() ? 0 : static_cast<int>(it - r.begin());
        }
        return 0;
    }
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::set_sibling_index(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
    // Clamped after removal: of four children, index 10 becomes 3, the last place.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
    // The pose is unchanged, but the world's scene-order numbering must be redone.
    owner_->world().hierarchy_changed();
}

}  // namespace sr
