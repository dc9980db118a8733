#pragma once
// A simulated body. Its colliders (on this object and on children without a body of their
// own) form one compound shape. Settings may be changed at any time; they take effect at
// once. Anything the game does to a body (velocity, forces, kinematic, moving its transform)
// wakes it, so a sleeping body never misses what the game asked for. Disabling the component
// takes the body out of the world; its colliders then count as static (or join a body above).
// A NaN or infinite setting, velocity, force or torque is a content fault (ContentFault is
// thrown, the body is left as it was); so is a body moved to a NaN or infinite pose or scale
// (logged at the next step, the body stays where it was).

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

struct BodyProxy;

enum class ForceMode {
    Force,          // newtons, over the next step
    Acceleration,   // m/s², over the next step, whatever the mass
    Impulse,        // N·s, at once
    VelocityChange  // m/s, at once, whatever the mass
};

enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}
inline bool has(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
           static_cast<std::uint32_t>(flag);
}

class Rigidbody : public Component {
  public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float mass);
    // Linear drag: each fixed step the velocity is multiplied by max(0, 1 - drag * step).
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool use);
    // A kinematic body holds still: no gravity, no forces, no pushes; it stays where the game
    // puts it. Switching it on stops the body.
    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints constraints);

    // Centre of mass in the object's local frame. By default the volume-weighted centre of
    // the solid colliders.
    Vec3 center_of_mass() const;
    void set_center_of_mass(Vec3 local);
    void reset_center_of_mass();
    Vec3 world_center_of_mass() const;

    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    // Radians per second, world axes.
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 w);
    // Velocity of the body at a world point.
    Vec3 get_point_velocity(Vec3 world_point) const;

    void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
    void add_relative_force(Vec3 force, ForceMode mode = ForceMode::Force);
    void add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode = ForceMode::Force);
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void add_relative_torque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool is_sleeping() const;
    void wake_up();
    void sleep();

    void on_enable() override;
    void on_disable() override;

    BodyProxy* proxy() const { return run_->proxy; }

  private:
    friend class BulletWorld;

    float mass_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool kinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool auto_center_of_mass_ = true;
    Vec3 center_of_mass_;
    // A copy starts at rest, outside any world.
    struct Run {
        // Held while the body is not in a world yet.
        Vec3 velocity;
        Vec3 angular_velocity;
        BodyProxy* proxy = nullptr;
    };
    Fresh<Run> run_;
};

}  // namespace sr
