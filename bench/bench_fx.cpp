// What the wheel effects cost a frame: a car held in a sideways slide on a flat box (all four
// tyres smoking and laying skid marks, the ring of marks full and wrapping), stepped one frame
// of 1/50 s at a time, with the effects and without them. The difference is the effects' share;
// `allocs` counts heap allocations per frame (the effects add none once warmed up), beside
// `setup_allocs`, those of building the scene and warming it up.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "fx/SkidMarks.h"
#include "fx/WheelEffects.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleEmitter.h"
#include "state/GameLayers.h"

namespace {
std::atomic<long> g_allocs{0};
}  // namespace

// Counting replacements of the global allocation functions, on malloc and free (GCC cannot
// see that they pair up once inlined).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace sr;

struct Slide {
    World world;
    Rigidbody* body = nullptr;
    GameObject* car = nullptr;

    explicit Slide(bool effects) {
        World::BuildScope scope(world);
        GameObject& ground = world.create_object("ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<BoxCollider>().set_size({4000, 1, 4000});
        ground.set_layer(GameLayers::kDriveableArea);
        car = &world.create_object("car");
        car->transform().set_position({0, 0.894f, 0});
        body = &car->add_component<Rigidbody>();
        body->set_mass(800);
        body->set_center_of_mass({0, -0.3f, 0});
        GameObject& shell = world.create_object("shell", &car->transform());
        shell.add_component<BoxCollider>().set_size({1.8f, 0.8f, 4.0f});
        auto& c = car->add_component<VehicleController>();
        const Vec3 corners[4] = {
            {-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = world.create_object("wheel", &car->transform());
            w.transform().set_local_position(corners[i]);
            c.wheels[static_cast<std::size_t>(i)] = w.add_component<WheelCollider>();
        }
        if (effects) add_wheel_effects(world, *car);
    }
    void frame() {
        // Kept sliding: the same sideways throw every frame, wherever the car has got to.
        body->set_velocity(car->transform().forward() * 8.0f + car->transform().right() * 10.0f);
        world.frame(0.02);
    }
};

void run(benchmark::State& state, bool effects) {
    const long start = g_allocs.load();
    Slide s(effects);
    for (int i = 0; i < 25; ++i) s.world.frame(0.02);  // settled
    for (int i = 0; i < 600; ++i) s.frame();           // the marks' ring full, smoke at its cap
    const long before = g_allocs.load();
    long frames = 0;
    for (auto _ : state) {
        s.frame();
        ++frames;
    }
    state.counters["setup_allocs"] = static_cast<double>(before - start);  // the counter counts
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocs.load() - before) /
                                                  static_cast<double>(frames));
    if (effects) {
        const auto* fx = s.car->get_component<WheelEffects>();
        state.counters["smoke"] = fx->smoke->live_count();
        state.counters["marks"] = fx->skid_marks->live_count();
    }
}

void BM_SlidingFrameWithEffects(benchmark::State& state) {
    run(state, true);
}
void BM_SlidingFrameWithoutEffects(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(BM_SlidingFrameWithEffects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlidingFrameWithoutEffects)->Unit(benchmark::kMicrosecond);

}  // namespace
