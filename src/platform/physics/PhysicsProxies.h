#pragma once
// What ties our components to Bullet objects. Internal to platform/physics: owned by
// BulletWorld, pointed at by the components.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace sr {

class CharacterJoint;
class Collider;
class Rigidbody;
class GameObject;
class Transform;
class WheelCollider;
class TyreVehicle;
struct BodyProxy;
struct ColliderProxy;
class BulletWorld;

enum class ObjectKind : std::uint8_t { Static, Body, Trigger };

// One Bullet collision object; its user pointer points back here. What rays and contacts
// read of every candidate comes first, in one cache line.
struct PhysObject {
    ObjectKind kind = ObjectKind::Static;
    bool solid_free = false;  // a body without solid colliders: it never touches anything
    bool in_world = false;
    BodyProxy* body = nullptr;  // the body it belongs to (bodies and the triggers they carry)
    // Static colliders and triggers: their one collider, and the layer bit of its object as
    // of GameObject::layer_changes() == `layer_seen` (kept by the rays).
    ColliderProxy* single = nullptr;
    mutable std::uint32_t layer_bit = 0;
    mutable std::uint64_t layer_seen = ~std::uint64_t{0};
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // a compound's children
    std::vector<ColliderProxy*> colliders;  // a compound's children in order, or the one collider
    std::uint64_t synced_version = 0;       // transform version last pushed (static and triggers)
    Vec3 scale = Vec3::one();               // world scale the shape was built for
    // A static collider or trigger the game has moved: its velocity over the last step, from
    // its pose then (`motion_from`) to now.
    bool moving = false;
    btTransform motion_from = btTransform::getIdentity();
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
};

struct ColliderProxy {
    BulletWorld* world = nullptr;
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, for the lifetime of the proxy
    const GameObject* object = nullptr;    // the collider's, for the lifetime of the proxy
    std::uint32_t id = 0;
    BodyProxy* home = nullptr;        // the body it belongs to, null when static
    std::unique_ptr<PhysObject> own;  // static colliders and triggers
    bool placed = false;              // built into Bullet where it belongs
    bool trigger = false;             // as placed
    // A solid in a body's compound: where it sits in the body's frame (before the centre of
    // mass shift), and its transform version when that was last looked at.
    Vec3 part_pos;
    Quat part_rot;
    std::uint64_t part_version = 0;
};

// What every step reads comes first, so that a wheel costs the step few cache lines.
struct WheelProxy {
    WheelCollider* wheel = nullptr;
    const Transform* transform = nullptr;  // the wheel's, for the lifetime of the proxy
    ColliderProxy* ground = nullptr;       // what the wheel's ray hit in the last step
    PhysObject* ground_object = nullptr;
    // Settings as the vehicle step uses them, copied from the wheel before each step.
    std::uint32_t layer_mask = 0xffffffffu;
    float grip = 1;                         // friction × grip multiplier
    float drive_force = 0;                  // N at the contact patch
    float brake_force = 0;                  // N at the contact patch, at most
    btScalar steer_cos = 1, steer_sin = 0;  // of the steering angle
    // Where the wheel sits on a chassis it is a direct child of, and what that came from
    // (the wheel transform's own version, its centre, the chassis' scale): worked out again
    // only when one of them changes.
    bool anchored = false;
    std::uint64_t anchor_version = 0;
    Vec3 anchor;
    Vec3 anchor_center, anchor_body_scale;
    // The wheel's suspension settings and chassis mass its Bullet wheel was last set up
    // from (invalid after the vehicle is rebuilt), and the steering angle of steer_cos/sin.
    bool tuned = false;
    float tuned_distance = 0, tuned_radius = 0, tuned_spring = 0, tuned_damper = 0, tuned_mass = 0;
    float tuned_steer = 0;

    BulletWorld* world = nullptr;
    std::uint32_t id = 0;
    BodyProxy* home = nullptr;
    int index = -1;  // in the home's vehicle
};

struct JointProxy {
    BulletWorld* world = nullptr;
    CharacterJoint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;  // null: joined to the world
    Rigidbody* wanted_b = nullptr;
    bool dirty = true;
};

struct BodyProxy {
    BulletWorld* world = nullptr;
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;  // the body's, for the lifetime of the proxy
    std::uint32_t id = 0;
    PhysObject obj;
    std::vector<ColliderProxy*> solids;    // by collider id, the compound's order
    std::vector<ColliderProxy*> triggers;  // carried triggers, by collider id
    std::vector<WheelProxy*> wheels;       // by wheel id, the vehicle's order
    std::unique_ptr<TyreVehicle> vehicle;
    Vec3 com;  // centre of mass from the object's origin, in its rotated frame, world units
    Vec3 scale = Vec3::one();  // the object's world scale when the shape was built
    bool shape_dirty = true;
    bool vehicle_dirty = false;
    std::uint64_t synced_version = 0;  // transform version after our last write
    btVector3 pending_spin{0, 0, 0};   // angular acceleration due over the next step
    bool was_active = false;           // awake when the step began
    bool awake = false;                // awake when the step ended (built bodies)
    bool kinematic = false;            // as last applied to the built body
    bool listed = false;               // in BulletWorld's list of bodies that may be awake
    // Taken just before the step, for contact speeds.
    btVector3 step_linear{0, 0, 0};
    btVector3 step_angular{0, 0, 0};
    btVector3 step_com{0, 0, 0};
    // A kinematic body's frame at the last step, for the velocity it moves at.
    bool has_kinematic_from = false;
    btTransform kinematic_from = btTransform::getIdentity();

    btRigidBody* body() const { return static_cast<btRigidBody*>(obj.object.get()); }
};

}  // namespace sr
