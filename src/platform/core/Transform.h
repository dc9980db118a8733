#pragma once
// Position, rotation and scale of a game object, relative to its parent, with the world pose
// derived (and cached until something above changes). Children are ordered.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace sr {

class GameObject;

enum class Space { Self, World };

class Transform : public Object {
  public:
    explicit Transform(GameObject& owner);
    Transform(const Transform&) = delete;

    GameObject& game_object() const { return *owner_; }

    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p);
    void set_local_rotation(Quat q);
    void set_local_scale(Vec3 s);
    Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_euler_angles(Vec3 deg) { set_local_rotation(Quat::euler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    void set_position(Vec3 p);
    void set_rotation(Quat q);
    void set_position_and_rotation(Vec3 p, Quat q);
    // Both local values at once, the rotation taken as it is: the caller hands a unit one.
    void set_local_pose(Vec3 p, Quat unit_q);
    Vec3 euler_angles() const { return rotation().euler_angles(); }
    void set_euler_angles(Vec3 deg) { set_rotation(Quat::euler(deg)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 euler_deg, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void look_at(Vec3 target, Vec3 world_up = Vec3::up());

    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(Vec3 world) const { return rotation().inverse() * world; }

    Transform* parent() const { return parent_; }
    Transform& root();
    // Re-parents; with world_position_stays the world pose is kept, otherwise the local one.
    // A parent inside this transform's own subtree is refused (content fault).
    void set_parent(Transform* parent, bool world_position_stays = true);
    int child_count() const { return static_cast<int>(children_.size()); }
    // Content fault when out of range.
    Transform& child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name; "a/b" walks down. Null when not found.
    Transform* find(std::string_view path) const;
    int sibling_index() const;
    void set_sibling_index(int index);
    bool is_child_of(const Transform& ancestor) const;

    // Changes whenever the world pose may have changed (own or an ancestor's change): the
    // newest change stamp on the way to the root.
    std::uint64_t world_version() const;
    // Changes whenever its own local pose or its parent changes (not with an ancestor's).
    std::uint64_t own_version() const { return stamp_; }

    // A list that hears of pose changes, for a system that must not poll thousands of
    // transforms that never move (the physics). While `list` is set, a change of the world
    // pose (its own or an ancestor's) appends this transform to it once; the list's owner
    // clears `queued` when it has dealt with it, and reads the pose then (a transform whose
    // pose is stale is not queued again). `watchers` counts the users sharing the list;
    // `record` is the list owner's own note of who listens, so that it needs no look-up.
    struct Watch {
        std::vector<Transform*>* list = nullptr;
        void* record = nullptr;
        int watchers = 0;
        bool queued = false;
    };
    Watch& watch() { return watch_; }

  private:
    friend class GameObject;
    friend class World;
    void mark_dirty();
    void refresh() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_ = Vec3::one();
    mutable Vec3 world_position_;
    mutable Quat world_rotation_;
    mutable Vec3 world_scale_ = Vec3::one();
    mutable bool dirty_ = true;
    bool compact_children_ = false;  // children being erased in one batch
    std::uint64_t stamp_ = 0;        // change stamp of this transform's own pose or parent
    Watch watch_;

    void notify_watch() {
        if (watch_.list && !watch_.queued) {
            watch_.queued = true;
            watch_.list->push_back(this);
        }
    }
};

}  // namespace sr
