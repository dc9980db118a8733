#pragma once
// The drivable vehicle: engine, brakes, steering and wheels on the object's Rigidbody.
// Each fixed step it reads its driving input (the DrivingAxes service when `player_input`
// is set, otherwise `input` as code left it), turns it into wheel torques and steering,
// works out each wheel's ground material, and calls each wheel's wheel_step() hook.
// A collision with at least one contact and a relative speed of at least
// `minimum_collision_force` is an impact: on_impact() runs (the game overrides it), then the
// controller's own effects (`impact_effects`, the impact counter).
//
// The game derives from this class to add its own fields and operations (an override of a
// lifecycle hook calls this class's too). Copies (clones) carry every public field; the
// controller's own run-time state (impact count, ground indexes) starts afresh.
//
// Give the vehicle's Rigidbody a low centre of mass (about the height of the wheel anchors):
// the higher it sits, the more weight shifts to the front under braking and to the outside in
// turns (and the more the body pitches and rolls). A NaN or infinite input is refused as a
// content fault (the input is reset).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"
#include "platform/core/Operations.h"
#include "platform/core/Ref.h"
#include "platform/physics/TorqueCurve.h"

namespace sr {

class Rigidbody;
class WheelCollider;
struct Collision;

struct VehicleInput {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1; reverses when held at a standstill
    float steer = 0;     // -1 left .. 1 right
    bool handbrake = false;
};

struct VehicleSettings {
    // The automatic-reset setting. The controller keeps it and the `resetTime` accumulator;
    // the respawn rules that act on them belong to the game.
    bool autoReset = true;
};

// A surface the wheels can tell apart by their ground collider's material name.
struct GroundMaterial {
    std::string name;
    std::string material;          // matched against Collider::material(); unused for entry 0
    float grip = 1;                // multiplies the wheels' friction
    float rolling_resistance = 0;  // brake torque per wheel, N·m
};

enum class DriveWheels { Front, Rear, All };

class VehicleController : public Component {
  public:
    enum WheelPlace { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3 };

    // Front-left, front-right, rear-left, rear-right. Left empty, they are filled at awake
    // from the WheelColliders below the vehicle, by their position.
    std::array<Ref<WheelCollider>, 4> wheels;
    // Visual wheels moved to the wheels' poses every frame (optional).
    std::array<Ref<Transform>, 4> wheel_models;

    // --- Settings, for tuning a vehicle (the body's mass and centre of mass are on its
    // Rigidbody, the tyres' grip and suspension on its WheelColliders). How hard the car can
    // accelerate, brake and corner is limited by its tyres: each wheel's force stays within
    // friction × ground grip × its load, so torque beyond that spins or locks the wheels.

    // Engine.
    float engine_torque = 2400;  // N·m at the driven wheels together, at full throttle
    // Share of engine_torque over speed / top_speed (0 standing, 1 at top speed).
    TorqueCurve torque_curve{{0.0f, 1.0f}, {0.6f, 0.9f}, {1.0f, 0.4f}};
    float top_speed = 180;                  // km/h; no drive at or above it (the rev limit)
    // Power at the driven wheels, W: above the speed where it binds, the drive force falls as
    // power over speed. 0 leaves the torque alone.
    float engine_power = 0;
    // Air resistance, N per (m/s)² of speed, against the body's motion: with the power it
    // sets where the car stops gaining.
    float drag_coefficient = 0;
    float reverse_top_speed = 40;           // km/h backwards
    float reverse_torque = 0.6f;            // fraction of engine_torque when reversing
    float engine_braking_torque = 120;      // N·m per wheel with neither throttle nor brake
    float idle_rpm = 800;                   // engine_rpm() at a standstill
    float max_rpm = 7000;                   // engine_rpm() at top speed
    DriveWheels drive = DriveWheels::Rear;  // which wheels the engine drives

    // Brakes and steering.
    float brake_torque = 3000;         // N·m per wheel on average at full brake
    float brake_bias = 0.5f;           // front axle's share of the service brake
    // Above 0, the service brake holds each wheel below this share of what its tyre can take
    // (an anti-lock brake): a full brake stops at nearly the tyres' grip and still steers.
    // At 0 a brake beyond the grip locks the wheels. The handbrake is never limited.
    float abs_limit = 0;
    float handbrake_torque = 5000;     // N·m on the rear wheels: locks them
    float handbrake_grip = 0.5f;       // rear grip factor while the handbrake is on (drifts)
    float max_steer_angle = 35;        // degrees at a standstill
    float high_speed_steer_angle = 8;  // degrees at high_speed_steer_at and above
    float high_speed_steer_at = 140;   // km/h; the angle narrows linearly up to it

    // Stability control, 1/s: on the ground, with the handbrake off, the part of the body's
    // yaw rate beyond the turn of its path is taken out at this rate (a tail that steps out
    // comes back). 0 is off.
    float stability = 0;

    float minimum_collision_force = 5;  // m/s of relative speed that makes an impact
    Event impact_effects;               // sounds, sparks: bound by the scene

    VehicleSettings settings;
    // Surfaces by collider material: entry 0 is the default (any other material); `grip`
    // scales the wheels' friction, `rolling_resistance` adds a brake torque per wheel. The
    // index of the entry each wheel stands on is ground_material_index().
    std::vector<GroundMaterial> ground_materials{{"Default", "", 1, 0}};

    // With `player_input`, keys and on-screen pedals (which are either on or off) reach
    // `input` over `input_ramp` seconds, and go back to rest just as fast; a pad's analogue
    // axes and code-driven axes pass at once.
    bool player_input = false;
    float input_ramp = 0.15f;
    VehicleInput input;

    // State the game reads and writes.
    float speed = 0;  // km/h, from the body's velocity each step
    bool engineRunning = true;
    float resetTime = 0;

    Rigidbody* rigidbody() const;
    WheelCollider* wheel(int place) const;
    WheelCollider* front_left() const { return wheel(kFrontLeft); }
    WheelCollider* front_right() const { return wheel(kFrontRight); }
    WheelCollider* rear_left() const { return wheel(kRearLeft); }
    WheelCollider* rear_right() const { return wheel(kRearRight); }
    // Index into ground_materials of what the wheel stands on (0 when airborne or unknown).
    int ground_material_index(int place) const;
    float forward_speed() const { return state_->forward_speed; }  // km/h, negative backwards
    float engine_rpm() const { return state_->rpm; }
    float current_steer_angle() const { return state_->steer_angle; }
    int impact_count() const { return state_->impacts; }

    void start_engine() { engineRunning = true; }
    void kill_engine() { engineRunning = false; }
    // A template, so classes derived by the game keep these operations; one that declares
    // its own bind() calls VehicleController::bind(ops) from it.
    template <class T>
    static void bind(OperationTable<T>& ops) {
        ops.add("start_engine", &VehicleController::start_engine);
        ops.add("kill_engine", &VehicleController::kill_engine);
    }

    // The game's part of an impact; the controller's own effects follow it.
    virtual void on_impact(const Collision& /*collision*/) {}

    void awake() override;
    void fixed_update() override;
    void update() override;
    void on_disable() override;
    void on_collision_enter(const Collision& collision) override;

  private:
    void read_input();
    void drive_wheels();
    void steady_body(Rigidbody& rb);
    int find_ground_material(const WheelCollider& w) const;
    void assign_wheels();

    // Run-time state: copies start from scratch.
    struct State {
        Ref<Rigidbody> body;
        std::array<int, 4> ground{0, 0, 0, 0};
        float forward_speed = 0;
        float rpm = 0;
        float steer_angle = 0;
        int impacts = 0;
        Vec3 course;  // the path's direction over the ground in the last step
        bool has_course = false;
        // The visual pose last given to each wheel model, and the model's world version
        // then: while neither moves, the model is left alone.
        struct ModelPose {
            const Transform* model = nullptr;
            Vec3 position;
            Quat rotation;
            std::uint64_t version = 0;
        };
        std::array<ModelPose, 4> wheel_pose{};
    };
    Fresh<State> state_;
};

}  // namespace sr
