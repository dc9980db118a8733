#include "content/VehicleCatalog.h"

#include <algorithm>

#include "actors/CarRotate.h"
#include "actors/HealthScript.h"
#include "actors/PlayerScript.h"
#include "actors/PlayerWheel.h"
#include "content/SceneKit.h"
#include "content/VehicleModels.h"
#include "fx/DisableMe.h"
#include "fx/ParticleEffects.h"
#include "level/CarController.h"
#include "level/DriftDetector.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EngineSound.h"
#include "platform/audio/GameSounds.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"

namespace sr {

namespace {
// The wheels hang from just above the body's floor, so a car stands as tall as its wheels
// and travel make it, and even fully compressed its body clears the road.
constexpr float kAnchorAboveFloor = 0.15f;
// The centre of mass sits a little below the anchors: low, or full braking stands the car on
// its nose and a hard turn rolls it.
constexpr float kMassBelowAnchors = 0.1f;
// Springs and dampers are set from the travel (the spring's frequency from how a linear
// damper of this ratio would stop a 10 m drop, 14 m/s at touch-down, in 80 % of it).
constexpr float kDropSpeed = 14;
constexpr float kDamping = 0.65f;
constexpr float kUsedTravel = 0.8f;
// Peak compression over speed at touch-down, over 1/ω, for that damping ratio.
constexpr float kPeakOverSpeed = 0.46f;
// A linear damper stops such a drop in a third of the travel with one spike of 35-55 times
// the car's weight. Past 1 m/s the damper eases off going in and stiffens coming back out,
// and a bump stop (at the end of travel half as strong again as the spring there) guards
// the last quarter: the drop then uses 50-70 % of the travel, peaks at 28-42 times the
// weight and still rebounds once. Softer still, the landings off the kickers change enough
// to lose levels. Cornering and braking never move a wheel that fast, so the handling is
// the linear damper's.
constexpr float kDamperKnee = 1;
constexpr float kDamperFast = 0.8f;
constexpr float kDamperRebound = 3;
constexpr float kBumpStop = 1.5f;
constexpr float kG = 9.81f;

float anchor_y(const VehicleSpec& s) { return -s.body.y / 2 + kAnchorAboveFloor; }
// The springs' natural frequency, rad/s.
float spring_omega(const VehicleSpec& s) {
    return kPeakOverSpeed * kDropSpeed / (kUsedTravel * s.travel);
}
float wheel_spring(const VehicleSpec& s) {
    float w = spring_omega(s);
    return s.mass / 4 * w * w;
}
float wheel_damper(const VehicleSpec& s) { return s.mass / 4 * 2 * kDamping * spring_omega(s); }
}  // namespace

const std::array<VehicleSpec, kVehicleCount>& vehicle_specs() {
    // name, kg, N·m, kW, torque curve, rev-limit km/h, drag, grip, drive, body, wheel radius,
    // travel, track, wheelbase, colour.
    static const std::array<VehicleSpec, kVehicleCount> tunings = {{
        {"Rookie", 850, 2800, 57, {{0, 1}, {0.85f, 0.9f}, {1, 0}}, 165, 0.79f, 0.98f,
         DriveWheels::All, {1.8f, 0.8f, 4.0f}, 0.33f, 0.3f, 1.6f, 2.7f,
         Color::from_rgba8(220, 50, 40)},
        {"Buggy", 700, 2600, 54, {{0, 1}, {0.85f, 0.9f}, {1, 0}}, 178, 0.58f, 1.033f,
         DriveWheels::Rear, {1.7f, 0.7f, 3.6f}, 0.38f, 0.35f, 1.6f, 2.5f,
         Color::from_rgba8(240, 170, 20)},
        {"Pickup", 1600, 5600, 108, {{0, 1}, {0.85f, 0.9f}, {1, 0}}, 192, 0.92f, 1.067f,
         DriveWheels::All, {2.0f, 1.0f, 4.6f}, 0.40f, 0.35f, 1.8f, 3.1f,
         Color::from_rgba8(40, 110, 200)},
        {"Rally", 1100, 4400, 81, {{0, 1}, {0.85f, 0.9f}, {1, 0}}, 207, 0.557f, 1.08f,
         DriveWheels::All, {1.8f, 0.8f, 4.1f}, 0.34f, 0.32f, 1.6f, 2.8f,
         Color::from_rgba8(250, 250, 250)},
        {"Muscle", 1500, 6200, 145, {{0, 1}, {0.85f, 0.9f}, {1, 0}}, 220, 0.84f, 1.1f,
         DriveWheels::All, {1.9f, 0.9f, 4.6f}, 0.35f, 0.3f, 1.7f, 3.0f,
         Color::from_rgba8(20, 20, 20)},
        {"Monster", 2000, 10000, 249, {{0, 1}, {0.85f, 0.9f}, {1, 0}}, 235, 1.18f, 1.15f,
         DriveWheels::All, {2.2f, 1.2f, 4.4f}, 0.6f, 0.45f, 2.4f, 3.0f,
         Color::from_rgba8(60, 170, 60)},
        // The two low cars hang their long noses 0.8 m past the front axle: off a step onto a
        // rising piece the nose lands first, so they get travel (and height) enough to keep
        // it off the road.
        {"Sport", 1200, 5600, 159, {{0, 1}, {0.85f, 0.9f}, {1, 0}}, 240, 0.71f, 1.167f,
         DriveWheels::All, {1.9f, 0.7f, 4.3f}, 0.33f, 0.36f, 1.7f, 2.7f,
         Color::from_rgba8(200, 30, 160)},
        {"Hyper", 1300, 6400, 193, {{0, 1}, {0.85f, 0.9f}, {1, 0}}, 245, 0.81f, 1.2f,
         DriveWheels::All, {1.9f, 0.7f, 4.4f}, 0.34f, 0.34f, 1.7f, 2.8f,
         Color::from_rgba8(250, 120, 0)},
    }};
    return tunings;
}

float vehicle_rest_height(const VehicleSpec& s) {
    const float w = spring_omega(s);
    const float sag = kG / (w * w);
    return -anchor_y(s) + s.travel - sag + s.wheel_radius;
}

WheelPlacement wheel_placement(const VehicleSpec& tuning) {
    return {tuning.track / 2, tuning.wheelbase / 2, -tuning.wheelbase / 2,
            tuning.wheel_radius - vehicle_rest_height(tuning), tuning.wheel_radius};
}

GameObject& make_vehicle(World& w, Transform* parent, const VehicleSpec& tuning, int index,
                         Vec3 position, Quat rotation) {
    GameObject& car = w.create_object("Car" + std::to_string(index) + " " + tuning.name, parent);
    car.transform().set_position_and_rotation(position, rotation);
    auto& body = car.add_component<Rigidbody>();
    body.set_mass(tuning.mass);
    const float ay = anchor_y(tuning);
    body.set_center_of_mass({0, ay - kMassBelowAnchors, 0});
    GameObject& shell = make_child(w, car.transform(), "Body");
    add_box(shell, tuning.body);
    // What the respawn blinks: the look of the car, not its collider.
    GameObject& look = make_child(w, car.transform(), "NotDestroyedObjects");
    const WheelPlacement placement = wheel_placement(tuning);
    GameObject& wreck = build_vehicle_look(w, car, look, tuning, index, placement);

    auto& controller = car.add_component<CarController>();
    controller.NotDestroyedObjects = look;
    controller.player_input = true;
    controller.engine_torque = tuning.torque;
    controller.engine_power = tuning.power * 1000;
    controller.torque_curve = tuning.curve;
    controller.top_speed = tuning.top_speed;
    controller.drag_coefficient = tuning.drag;
    controller.drive = tuning.drive;
    // Enough to reach the anti-lock limit on either axle at any load.
    controller.brake_torque = tuning.mass * kG * tuning.grip * tuning.wheel_radius * 0.75f;
    controller.brake_bias = 0.65f;
    controller.abs_limit = 0.92f;
    controller.stability = 4;
    // Landing feedback: the wheels report hard landings (touching down at 5.5 m/s, about a
    // 1.5 m drop) to it.
    auto& player = car.add_component<PlayerScript>();
    player.carController = controller;
    player.rb = body;
    // The bump is applied at the landing wheel, off the centre of mass: sized to the car's
    // mass, it jolts the car without flipping it (a fixed 2000-5000 N·s rolls a light car over).
    player.carBumpinessMinMax = {0.05f * tuning.mass, 0.2f * tuning.mass};
    auto& thump = car.add_component<AudioSource>();
    thump.clip = GameSounds::landing();
    player.jumP_sound = thump;
    GameObject& mud = make_particle_effect(w, "MudClods", ParticleEffect::Mud, &car.transform());
    auto& gone = mud.add_component<DisableMe>();  // each landing's clods clear away
    gone.destroy = true;
    gone.time = 1.5f;
    mud.set_active(false);
    player.hardLandingMudParticle = mud;
    auto& health = car.add_component<HealthScript>();
    health.NotDestroyedObjects = look;
    health.destroyedObjects = wreck;
    const WheelPosition places[4] = {WheelPosition::FL, WheelPosition::FR, WheelPosition::RL,
                                     WheelPosition::RR};
    const float x = tuning.track / 2, z = tuning.wheelbase / 2;
    const Vec3 corners[4] = {{-x, ay, z}, {x, ay, z}, {-x, ay, -z}, {x, ay, -z}};
    const float spring = wheel_spring(tuning), damper = wheel_damper(tuning);
    const float wheel_load = tuning.mass * kG / 4;
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = make_child(w, car.transform(), names[i], corners[i]);
        auto& wc = wheel.add_component<PlayerWheel>();
        wc.wheelPosition = places[i];
        wc.playerScript = player;
        wc.sendHardLandingMessage = true;
        wc.hardLandingThreshold = static_cast<std::int32_t>(wheel_load + damper * 5.5f);
        wc.radius = tuning.wheel_radius;
        wc.suspension_distance = tuning.travel;
        wc.spring = spring;
        wc.damper = damper;
        wc.friction = tuning.grip;
        wc.damper_knee = kDamperKnee;
        wc.damper_fast = kDamperFast;
        wc.damper_rebound = kDamperRebound;
        wc.bump_stop = kBumpStop * spring * tuning.travel;
        controller.wheels[static_cast<std::size_t>(i)] = wc;
        GameObject& model = make_child(w, car.transform(), std::string(names[i]) + "Model",
                                       corners[i] - Vec3{0, tuning.travel, 0});
        build_wheel_look(w, model.transform(), body_shape(index), tuning.wheel_radius);
        controller.wheel_models[static_cast<std::size_t>(i)] = model.transform();
    }
    make_child(w, car.transform(), "EngineSound").add_component<EngineSound>();
    car.add_component<CarRotate>();
    car.add_component<DriftDetector>();
    car.set_active(false);
    return car;
}

// The per-vehicle lights the level manager switches (headlights for the night levels).
GameObject& make_car_lights(World& w, GameObject& car, const VehicleSpec& tuning) {
    // Placed at the front face of the body, so the lamps move with each vehicle's length.
    GameObject& lights = make_child(w, car.transform(), "Lights", {0, 0, tuning.body.z / 2});
    for (float side : {-1.0f, 1.0f}) {
        GameObject& lamp = make_child(w, lights.transform(), side < 0 ? "HeadL" : "HeadR",
                                      {side * tuning.body.x * 0.35f, 0, 0});
        auto& l = lamp.add_component<Light>();
        l.type = LightType::Spot;
        l.range = 60;
        l.intensity = 2;
        l.spot_angle = 50;
    }
    return lights;
}

const char* driver_name(int index) {
    static const char* names[kDriverCount] = {"Max", "Lena", "Kofi", "Yuki", "Rosa"};
    return index >= 0 && index < kDriverCount ? names[index] : "?";
}

// The index must not be negative. From 5 upwards the suit colours repeat, while the name becomes
// "?".
GameObject& make_driver(World& w, Transform* parent, int index) {
    static const Color suits[kDriverCount] = {
        Color::from_rgba8(230, 60, 40), Color::from_rgba8(40, 120, 230),
        Color::from_rgba8(50, 180, 80), Color::from_rgba8(240, 200, 40),
        Color::from_rgba8(150, 60, 200)};
    GameObject& d = w.create_object(
        std::string("Driver") + std::to_string(index) + " " + driver_name(index), parent);
    add_mesh(d, MeshShape::Cylinder, {0.5f, 1.2f, 0.5f}, suits[index % kDriverCount], {0, 0.6f, 0});
    GameObject& head = make_child(w, d.transform(), "Helmet", {0, 1.4f, 0});
    add_mesh(head, MeshShape::Sphere, {0.45f, 0.45f, 0.45f}, Color::white());
    return d;
}

}  // namespace sr
