#pragma once
// The eight vehicles and five drivers, in garage order. Each vehicle has its own handling
// (mass, power, drag, grip, drive, wheels and suspension sized to its body). The garage's
// bars are the carousel's own figures; the cars are tuned so that a car further along, with
// fuller bars, is quicker, faster, grippier and stops harder (the handling tests hold the
// measured figures to the bars' order).

#include <array>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/TorqueCurve.h"
#include "content/VehicleModels.h"
#include "platform/physics/VehicleController.h"

namespace sr {

struct VehicleSpec {
    const char* name;
    float mass;         // kg
    float torque;       // N·m at the driven wheels together
    float power;        // kW at the driven wheels
    TorqueCurve curve;  // over speed / top_speed
    float top_speed;    // km/h where the top gear runs out of revs
    float drag;         // air resistance, N per (m/s)²
    float grip;         // tyre friction over load
    DriveWheels drive;
    Vec3 body{1.8f, 0.8f, 4.0f};
    float wheel_radius = 0.34f;  // m
    float travel = 0.3f;         // m of suspension
    float track = 1.6f;          // m between the left and right wheels
    float wheelbase = 2.8f;      // m between the axles
    Color color;
};

inline constexpr int kVehicleCount = 8;
inline constexpr int kDriverCount = 5;

const std::array<VehicleSpec, kVehicleCount>& vehicle_specs();

// Height of a vehicle's origin over the road when it stands at rest on its springs: spawning
// it there sets it down without a drop.
float vehicle_rest_height(const VehicleSpec& tuning);

// Where its wheels stand, in the car's frame, as the physics lays them out.
WheelPlacement wheel_placement(const VehicleSpec& tuning);

// The player vehicle (inactive, as the level manager expects), driven by the driving axes,
// with its wheels, in-air tilt control, lights and the game's vehicle components.
GameObject& make_vehicle(World& w, Transform* parent, const VehicleSpec& tuning, int index,
                         Vec3 position, Quat rotation);

// The vehicle's headlights, switched by the level manager (on for the night levels).
GameObject& make_car_lights(World& w, GameObject& car, const VehicleSpec& tuning);

// A driver figure for the garage and the vehicle's seat.
GameObject& make_driver(World& w, Transform* parent, int index);
const char* driver_name(int index);

}  // namespace sr
