#pragma once
// Small worlds for the physics tests: boxes, spheres, a four-wheeled vehicle, and a
// component that writes down every contact callback it hears.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "state/GameLayers.h"

namespace sr::test {

// Notes "<object> <hook> <other object>" for every trigger and collision callback, and keeps
// the collisions it was given.
struct ContactLog : Component {
    std::vector<std::string>* lines = nullptr;
    std::vector<Collision> entered;
    int trigger_enters = 0, trigger_stays = 0, trigger_exits = 0;
    int collision_enters = 0, collision_stays = 0, collision_exits = 0;

    void note(const char* hook, const std::string& other) {
        if (lines) lines->push_back(name() + " " + hook + " " + other);
    }
    void on_trigger_enter(Collider& other) override {
        ++trigger_enters;
        note("trigger_enter", other.name());
    }
    void on_trigger_stay(Collider& other) override {
        ++trigger_stays;
        note("trigger_stay", other.name());
    }
    void on_trigger_exit(Collider& other) override {
        ++trigger_exits;
        note("trigger_exit", other.name());
    }
    void on_collision_enter(const Collision& c) override {
        ++collision_enters;
        entered.push_back(c);
        note("collision_enter", c.collider->name());
    }
    void on_collision_stay(const Collision& c) override {
        ++collision_stays;
        note("collision_stay", c.collider->name());
    }
    void on_collision_exit(const Collision& c) override {
        ++collision_exits;
        note("collision_exit", c.collider->name());
    }
};

inline GameObject& box(World& w, std::string name, Vec3 pos, Vec3 size,
                       Transform* parent = nullptr) {
    GameObject& g = w.create_object(std::move(name), parent);
    g.transform().set_position(pos);
    g.add_component<BoxCollider>().set_size(size);
    return g;
}

inline GameObject& trigger_box(World& w, std::string name, Vec3 pos, Vec3 size) {
    GameObject& g = box(w, std::move(name), pos, size);
    g.get_component<BoxCollider>()->set_trigger(true);
    return g;
}

inline Rigidbody& body(GameObject& g, float mass = 1, bool gravity = true) {
    auto& rb = g.add_component<Rigidbody>();
    rb.set_mass(mass);
    rb.set_use_gravity(gravity);
    return rb;
}

inline GameObject& ground(World& w, Vec3 size = {200, 1, 200}, int layer = GameLayers::kDriveableArea) {
    GameObject& g = box(w, "ground", {0, -0.5f, 0}, size);
    g.set_layer(layer);
    return g;
}

inline PhysicsWorld& physics(World& w) {
    return w.service_or_add<PhysicsWorld>();
}

// Runs whole fixed steps (frames of exactly one step).
inline void fixed_steps(World& w, int n) {
    for (int i = 0; i < n; ++i) w.frame(0.02);
}

struct VehicleParts {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;
    WheelCollider* wheels[4] = {};
};

// An 800 kg car, 1.8 × 0.8 × 4 m body, wheels 0.3 m below its centre at the corners, its
// centre of mass down at the wheels' anchors (the body's middle would tip it over under hard
// braking). On flat ground it settles with its centre at about 0.894 m.
template <class Controller = VehicleController, class Wheel = WheelCollider>
VehicleParts vehicle(World& w, Vec3 pos, std::string name = "car") {
    VehicleParts v;
    World::BuildScope scope(w);
    v.root = &w.create_object(std::move(name));
    v.root->transform().set_position(pos);
    v.body = &body(*v.root, 800);
    v.body->set_center_of_mass({0, -0.3f, 0});
    GameObject& shell = box(w, "shell", pos, {1.8f, 0.8f, 4.0f}, &v.root->transform());
    shell.transform().set_local_position({0, 0, 0});
    const Vec3 corners[4] = {
        {-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
    const char* names[4] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
    auto& c = v.root->add_component<Controller>();
    for (int i = 0; i < 4; ++i) {
        GameObject& wg = w.create_object(names[i], &v.root->transform());
        wg.transform().set_local_position(corners[i]);
        v.wheels[i] = &wg.add_component<Wheel>();
        c.wheels[static_cast<std::size_t>(i)] = v.wheels[i];
    }
    v.controller = &c;
    return v;
}

}  // namespace sr::test
