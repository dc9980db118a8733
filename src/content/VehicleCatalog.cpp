#include "content/VehicleCatalog.h"

#include <algorithm>

#include "actors/CarRotate.h"
#include "actors/HealthScript.h"
#include "actors/PlayerScript.h"
#include "actors/PlayerWheel.h"
#include "content/SceneKit.h"
#include "content/VehicleModels.h"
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
constexpr float kWheelRadius = 0.35f;
constexpr float kTravel = 0.3f;
constexpr float kAnchorY = -0.3f;
// Springs scale with mass so every car sits the same 5.6 cm into its travel at rest.
constexpr float kSpringPerKg = 35000.0f / 800.0f;
constexpr float kDamperPerKg = 4500.0f / 800.0f;
}  // namespace

const std::array<VehicleSpec, kVehicleCount>& vehicle_specs() {
    static const std::array<VehicleSpec, kVehicleCount> tunings = {{
        {"Rookie",
         800,
         2400,
         {{0, 1}, {0.6f, 0.9f}, {1, 0.4f}},
         150,
         1.2f,
         {1.8f, 0.8f, 4.0f},
         Color::from_rgba8(220, 50, 40),
         0},
        {"Buggy",
         650,
         2100,
         {{0, 1}, {0.5f, 0.95f}, {1, 0.5f}},
         155,
         1.3f,
         {1.7f, 0.7f, 3.6f},
         Color::from_rgba8(240, 170, 20),
         1500},
        {"Pickup",
         1100,
         3300,
         {{0, 0.9f}, {0.4f, 1}, {1, 0.45f}},
         150,
         1.15f,
         {2.0f, 1.0f, 4.6f},
         Color::from_rgba8(40, 110, 200),
         2500},
        {"Rally",
         850,
         2800,
         {{0, 1}, {0.7f, 0.85f}, {1, 0.4f}},
         165,
         1.35f,
         {1.8f, 0.8f, 4.1f},
         Color::from_rgba8(250, 250, 250),
         4000},
        {"Muscle",
         1200,
         4000,
         {{0, 0.85f}, {0.5f, 1}, {1, 0.5f}},
         175,
         1.1f,
         {1.9f, 0.9f, 4.6f},
         Color::from_rgba8(20, 20, 20),
         6000},
        {"Monster",
         1500,
         5200,
         {{0, 1}, {0.5f, 0.9f}, {1, 0.35f}},
         145,
         1.25f,
         {2.2f, 1.2f, 4.4f},
         Color::from_rgba8(60, 170, 60),
         8000},
        {"Sport",
         900,
         3300,
         {{0, 0.9f}, {0.6f, 1}, {1, 0.5f}},
         185,
         1.3f,
         {1.9f, 0.7f, 4.3f},
         Color::from_rgba8(200, 30, 160),
         10000},
        {"Hyper",
         1000,
         4200,
         {{0, 0.95f}, {0.7f, 1}, {1, 0.55f}},
         200,
         1.4f,
         {1.9f, 0.7f, 4.4f},
         Color::from_rgba8(250, 120, 0),
         15000},
    }};
    return tunings;
}

VehicleStats vehicle_stats(const VehicleSpec& s) {
    auto clamp01 = [](float v) { return std::clamp(v, 0.05f, 1.0f); };
    return {clamp01((s.top_speed - 120) / 90), clamp01((s.torque / s.mass) / 4.5f),
            clamp01((s.grip - 1.0f) / 0.45f), clamp01(s.mass / 1600)};
}

float vehicle_rest_height(const VehicleSpec&) {
    const float sag = 9.81f / 4 / kSpringPerKg;  // per wheel: (m g / 4) / (k m)
    return -kAnchorY + kTravel - sag + kWheelRadius;
}

GameObject& make_vehicle(World& w, Transform* parent, const VehicleSpec& tuning, int index,
                         Vec3 position, Quat rotation) {
    GameObject& car = w.create_object("Car" + std::to_string(index) + " " + tuning.name, parent);
    car.transform().set_position_and_rotation(position, rotation);
    auto& body = car.add_component<Rigidbody>();
    body.set_mass(tuning.mass);
    // Low, at the wheels' anchors: higher up, full braking stands the car on its nose.
    body.set_center_of_mass({0, kAnchorY, 0});
    GameObject& shell = make_child(w, car.transform(), "Body");
    add_box(shell, tuning.body);
    // What the respawn blinks: the look of the car, not its collider.
    GameObject& look = make_child(w, car.transform(), "NotDestroyedObjects");
    const WheelPlacement placement{tuning.body.x / 2 - 0.1f, tuning.body.z / 2 - 0.6f,
                                   -(tuning.body.z / 2 - 0.6f),
                                   kWheelRadius - vehicle_rest_height(tuning), kWheelRadius};
    GameObject& wreck = build_vehicle_look(w, car, look, tuning, index, placement);

    auto& controller = car.add_component<CarController>();
    controller.NotDestroyedObjects = look;
    controller.player_input = true;
    controller.engine_torque = tuning.torque;
    controller.torque_curve = tuning.curve;
    controller.top_speed = tuning.top_speed;
    controller.brake_torque = 3000 * tuning.mass / 800;
    // Landing feedback: the wheels report hard landings (ten times a wheel's load at rest,
    // about a 1.5 m drop) to it.
    auto& player = car.add_component<PlayerScript>();
    player.carController = controller;
    player.rb = body;
    // The bump is applied at the landing wheel, off the centre of mass: sized to the car's
    // mass, it jolts the car without flipping it (a fixed 2000-5000 N·s rolls a light car over).
    player.carBumpinessMinMax = {0.05f * tuning.mass, 0.2f * tuning.mass};
    auto& thump = car.add_component<AudioSource>();
    thump.clip = GameSounds::landing();
    player.jumP_sound = thump;
    GameObject& mud = make_child(w, car.transform(), "Mud", {0, -0.6f, 0});
    auto& emitter = mud.add_component<ParticleEmitter>();
    emitter.burst = 30;
    mud.set_active(false);
    player.hardLandingMudParticle = mud;
    auto& health = car.add_component<HealthScript>();
    health.NotDestroyedObjects = look;
    health.destroyedObjects = wreck;
    const WheelPosition places[4] = {WheelPosition::FL, WheelPosition::FR, WheelPosition::RL,
                                     WheelPosition::RR};
    const float x = tuning.body.x / 2 - 0.1f, z = tuning.body.z / 2 - 0.6f;
    const Vec3 corners[4] = {
        {-x, kAnchorY, z}, {x, kAnchorY, z}, {-x, kAnchorY, -z}, {x, kAnchorY, -z}};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = make_child(w, car.transform(), names[i], corners[i]);
        auto& wc = wheel.add_component<PlayerWheel>();
        wc.wheelPosition = places[i];
        wc.playerScript = player;
        wc.sendHardLandingMessage = true;
        wc.hardLandingThreshold = static_cast<std::int32_t>(10 * tuning.mass * 9.81f / 4);
        wc.radius = kWheelRadius;
        wc.suspension_distance = kTravel;
        wc.spring = kSpringPerKg * tuning.mass;
        wc.damper = kDamperPerKg * tuning.mass;
        wc.friction = tuning.grip;
        controller.wheels[static_cast<std::size_t>(i)] = wc;
        GameObject& model = make_child(w, car.transform(), std::string(names[i]) + "Model",
                                       corners[i] - Vec3{0, kTravel, 0});
        build_wheel_look(w, model.transform(), body_shape(index), kWheelRadius);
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
