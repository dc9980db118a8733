#pragma once
// Base of the box, sphere and capsule colliders. A collider belongs to the nearest enabled
// Rigidbody on its object or above it (several colliders, also on child objects, make one
// compound body); without one it is static. A trigger reports overlaps and pushes nothing.
// Enabling and disabling the component (or its object) puts it in and out of the world.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class Rigidbody;
struct ColliderProxy;

// The shape in the collider's own (unscaled) frame; the object's scale applies on top.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size = Vec3::one();  // box
    float radius = 0.5f;      // sphere, capsule
    float height = 2.0f;      // capsule, caps included
    int direction = 1;        // capsule axis: 0 x, 1 y, 2 z
};

class Collider : public Component {
  public:
    Collider() = default;
    ~Collider() override;

    bool is_trigger() const { return is_trigger_; }
    void set_trigger(bool trigger);
    Vec3 center() const { return center_; }
    void set_center(Vec3 center);
    float friction() const { return friction_; }
    void set_friction(float friction);
    float bounciness() const { return bounciness_; }
    void set_bounciness(float bounciness);
    // Surface name that vehicle ground-material tables match against.
    const std::string& material() const { return material_; }
    void set_material(std::string material) { material_ = std::move(material); }

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attached_rigidbody() const;

    virtual ColliderShape shape() const = 0;

    void on_enable() override;
    void on_disable() override;

    ColliderProxy* proxy() const { return run_->proxy; }

  protected:
    // Subclasses call this when a shape setting changes.
    void shape_changed();

  private:
    friend class BulletWorld;

    bool is_trigger_ = false;
    Vec3 center_;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    std::string material_;
    // A copy is not in any world until it is enabled.
    struct Run {
        ColliderProxy* proxy = nullptr;
    };
    Fresh<Run> run_;
};

}  // namespace sr
