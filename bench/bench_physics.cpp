// The physics step on a level-sized scene: one driven car on a track of 60 static box pieces
// with 100 trigger volumes (coins and checkpoints). Reports the median step, Bullet's step
// plus our pose sync and callbacks, with the number of bodies in the world.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "state/GameLayers.h"

namespace {

using namespace sr;

// What a coin or a checkpoint does with a contact, at its cheapest.
struct Pickup : Component {
    int enters = 0;
    int stays = 0;
    void on_trigger_enter(Collider&) override { ++enters; }
    void on_trigger_stay(Collider&) override { ++stays; }
};

constexpr int kPieces = 60;
constexpr float kPieceLength = 10;
constexpr int kTriggers = 100;

struct Level {
    World world;
    PhysicsWorld* physics = nullptr;
    VehicleController* car = nullptr;
    Rigidbody* body = nullptr;
    std::vector<Pickup*> pickups;

    Level() {
        build();
        physics = world.service<PhysicsWorld>();
    }

    void build() {
        World::BuildScope scope(world);  // everything wakes together at the end
        for (int i = 0; i < kPieces; ++i) {
            GameObject& piece = world.create_object("piece" + std::to_string(i));
            piece.set_layer(GameLayers::kDriveableArea);
            piece.transform().set_position({0, -0.5f, i * kPieceLength});
            piece.add_component<BoxCollider>().set_size({12, 1, kPieceLength});
        }
        for (int i = 0; i < kTriggers; ++i) {
            bool checkpoint = i % 10 == 9;
            GameObject& t = world.create_object(checkpoint ? "checkpoint" : "coin");
            t.transform().set_position({checkpoint ? 0.0f : (i % 3) - 1.0f, 1.5f, 5.0f + i * 5.8f});
            auto& box = t.add_component<BoxCollider>();
            box.set_size(checkpoint ? Vec3{12, 4, 1} : Vec3{1, 3, 1});
            box.set_trigger(true);
            pickups.push_back(&t.add_component<Pickup>());
        }
        GameObject& root = world.create_object("car");
        root.transform().set_position({0, 0.9f, 0});
        body = &root.add_component<Rigidbody>();
        body->set_mass(800);
        body->set_center_of_mass({0, -0.3f, 0});
        GameObject& shell = world.create_object("shell", &root.transform());
        shell.add_component<BoxCollider>().set_size({1.8f, 0.8f, 4});
        car = &root.add_component<VehicleController>();
        const Vec3 corners[4] = {
            {-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = world.create_object("wheel", &root.transform());
            w.transform().set_local_position(corners[i]);
            car->wheels[static_cast<std::size_t>(i)] = &w.add_component<WheelCollider>();
        }
        car->top_speed = 120;
        car->input.throttle = 1;
    }

    // Back to the start before the track runs out.
    void keep_on_track() {
        Transform& t = body->transform();
        if (t.position().z < (kPieces - 3) * kPieceLength) return;
        t.set_position_and_rotation({0, 0.9f, 0}, Quat::identity());
        body->set_velocity({});
        body->set_angular_velocity({});
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The physics step alone: the car's controller runs first, as in a frame, but untimed.
void BM_PhysicsStep(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 50; ++i) level.world.frame(0.02);
    std::vector<double> samples;
    samples.reserve(1 << 16);
    int enters = 0;
    for (auto _ : state) {
        level.car->fixed_update();
        auto t0 = std::chrono::steady_clock::now();
        level.physics->fixed_step(0.02f);
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s);
        level.keep_on_track();
    }
    for (Pickup* p : level.pickups) enters += p->enters;
    state.counters["median_us"] = median(samples) * 1e6;
    state.counters["rigid_bodies"] = level.physics->body_count();
    state.counters["collision_objects"] = level.physics->object_count();
    state.counters["trigger_enters"] = enters;
}
BENCHMARK(BM_PhysicsStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A whole frame of one fixed step: components, physics, routines, end of frame.
void BM_FixedFrame(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 50; ++i) level.world.frame(0.02);
    for (auto _ : state) {
        level.world.frame(0.02);
        level.keep_on_track();
    }
    state.counters["collision_objects"] = level.physics->object_count();
}
BENCHMARK(BM_FixedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
