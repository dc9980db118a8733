#pragma once
// The eight vehicles and five drivers, in garage order. Each vehicle has its own handling
// (mass, torque curve, top speed, grip); its garage bars are derived from the same numbers,
// so what the garage shows is how the car drives.

#include <array>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/TorqueCurve.h"

namespace sr {

struct VehicleSpec {
    const char* name;
    float mass;         // kg
    float torque;       // N·m at the driven wheels together
    TorqueCurve curve;  // over speed / top speed
    float top_speed;    // km/h
    float grip;         // tyre friction over load
    Vec3 body{1.8f, 0.8f, 4.0f};
    Color color;
    int price;  // coins; 0 for the car a new player owns
};

// Garage bars, each 0..1.
struct VehicleStats {
    float speed;
    float acceleration;
    float handling;
    float weight;
};

inline constexpr int kVehicleCount = 8;
inline constexpr int kDriverCount = 5;

const std::array<VehicleSpec, kVehicleCount>& vehicle_specs();
VehicleStats vehicle_stats(const VehicleSpec& tuning);

// Height of a vehicle's origin over the road when it stands at rest on its springs: spawning
// it there sets it down without a drop.
float vehicle_rest_height(const VehicleSpec& tuning);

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
