// The physics step on level-sized scenes, through our layer. Track scenes: N static box
// pieces in a row with two trigger volumes each (a coin and a checkpoint), and 1 or 8 driven
// cars in lanes side by side; bench_physics_bare steps the same scenes on plain Bullet.
// Also: a yard of sleeping crates, and a body spawned and destroyed every frame among 3,000
// colliders. Figures are medians of single steps (or frames), in µs.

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
    void on_trigger_enter(Collider&) override { ++enters; }
};

constexpr float kPieceLength = 10;
constexpr float kTrackWidth = 24;
constexpr float kLane = 2.6f;

struct Track {
    World world;
    PhysicsWorld* physics = nullptr;
    std::vector<VehicleController*> cars;
    std::vector<Pickup*> pickups;
    int pieces;

    Track(int piece_count, int car_count) : pieces(piece_count) {
        World::BuildScope scope(world);  // everything wakes together at the end
        for (int i = 0; i < pieces; ++i) {
            GameObject& piece = world.create_object("piece");
            piece.set_layer(GameLayers::kDriveableArea);
            piece.transform().set_position({0, -0.5f, i * kPieceLength});
            piece.add_component<BoxCollider>().set_size({kTrackWidth, 1, kPieceLength});
            for (int k = 0; k < 2; ++k) {
                bool checkpoint = k == 1;
                GameObject& t = world.create_object(checkpoint ? "checkpoint" : "coin");
                float x = checkpoint ? 0.0f : ((i % 8) - 3.5f) * kLane;
                t.transform().set_position(
                    {x, 1.5f, i * kPieceLength + (checkpoint ? 4.0f : -2.0f)});
                auto& box = t.add_component<BoxCollider>();
                box.set_size(checkpoint ? Vec3{kTrackWidth, 4, 1} : Vec3{1, 3, 1});
                box.set_trigger(true);
                pickups.push_back(&t.add_component<Pickup>());
            }
        }
        for (int c = 0; c < car_count; ++c) add_car(c);
    }
    void ready() { physics = world.service<PhysicsWorld>(); }

    Vec3 start(int lane) const { return {(lane - 3.5f) * kLane, 0.9f, 0}; }

    void add_car(int lane) {
        GameObject& root = world.create_object("car");
        root.transform().set_position(start(lane));
        auto& body = root.add_component<Rigidbody>();
        body.set_mass(800);
        body.set_center_of_mass({0, -0.3f, 0});
        GameObject& shell = world.create_object("shell", &root.transform());
        shell.add_component<BoxCollider>().set_size({1.8f, 0.8f, 4});
        auto& car = root.add_component<VehicleController>();
        const Vec3 corners[4] = {
            {-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = world.create_object("wheel", &root.transform());
            w.transform().set_local_position(corners[i]);
            car.wheels[static_cast<std::size_t>(i)] = &w.add_component<WheelCollider>();
        }
        car.top_speed = 120;
        car.input.throttle = 1;
        cars.push_back(&car);
    }

    // Back to the start before the track runs out.
    void keep_on_track() {
        for (std::size_t c = 0; c < cars.size(); ++c) {
            Transform& t = cars[c]->transform();
            if (t.position().z < (pieces - 3) * kPieceLength) continue;
            t.set_position_and_rotation(start(static_cast<int>(c)), Quat::identity());
            cars[c]->rigidbody()->set_velocity({});
            cars[c]->rigidbody()->set_angular_velocity({});
        }
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class Step>
void timed(benchmark::State& state, Step&& step) {
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        step();
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    state.counters["median_us"] = median(samples) * 1e6;
}

// The physics step alone: the cars' controllers run first, as in a frame, but untimed.
void BM_PhysicsStep(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    track.ready();
    for (int i = 0; i < 50; ++i) track.world.frame(0.02);
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        for (VehicleController* c : track.cars) c->fixed_update();
        auto t0 = std::chrono::steady_clock::now();
        track.physics->fixed_step(0.02f);
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s);
        track.keep_on_track();
    }
    int enters = 0;
    for (Pickup* p : track.pickups) enters += p->enters;
    state.counters["median_us"] = median(samples) * 1e6;
    state.counters["collision_objects"] = track.physics->object_count();
    state.counters["trigger_enters"] = enters;
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"pieces", "cars"})
    ->ArgsProduct({{10, 100, 1000}, {1, 8}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// 400 crates asleep on the ground: what a yard of props costs while nobody touches it.
void BM_SleepingCrates(benchmark::State& state) {
    World world;
    {
        World::BuildScope scope(world);
        GameObject& ground = world.create_object("ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<BoxCollider>().set_size({200, 1, 200});
        for (int i = 0; i < 400; ++i) {
            GameObject& crate = world.create_object("crate");
            crate.transform().set_position({(i % 20) * 2.0f - 19, 0.5f, (i / 20) * 2.0f - 19});
            crate.add_component<BoxCollider>().set_size({1, 1, 1});
            crate.add_component<Rigidbody>().set_mass(20);
        }
    }
    for (int i = 0; i < 300; ++i) world.frame(0.02);
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    timed(state, [&] { physics->fixed_step(0.02f); });
}
BENCHMARK(BM_SleepingCrates)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A body made and destroyed every frame (a shot, a spark) among 3,000 static colliders: the
// whole frame, creation to destruction.
void BM_SpawnAndDestroy(benchmark::State& state) {
    World world;
    {
        World::BuildScope scope(world);
        for (int i = 0; i < 3000; ++i) {
            GameObject& piece = world.create_object("piece");
            piece.transform().set_position({0, -0.5f, i * kPieceLength});
            piece.add_component<BoxCollider>().set_size({kTrackWidth, 1, kPieceLength});
        }
    }
    for (int i = 0; i < 10; ++i) world.frame(0.02);
    int n = 0;
    timed(state, [&] {
        GameObject& shot = world.create_object("shot");
        shot.transform().set_position({0, 2, (n++ % 3000) * kPieceLength});
        shot.add_component<BoxCollider>().set_size({0.2f, 0.2f, 0.2f});
        shot.add_component<Rigidbody>().set_mass(0.1f);
        world.frame(0.02);
        world.destroy(shot);
    });
}
BENCHMARK(BM_SpawnAndDestroy)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
