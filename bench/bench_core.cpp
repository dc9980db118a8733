// Frame cost of the engine core and the store. Targets: under 0.1 us per updating
// component per frame, nothing for components without per-frame hooks, under 0.05 us per
// waiting routine per frame; store writes under 40 us median, reads under 5 us. Scene unload
// and destroying the children of one parent are linear (per_item the same at 1k and 10k
// roots); find allocates nothing (allocs_per_find 0).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

// The replacements pair malloc with free; g++ cannot see that through the inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts allocations, for the allocation-free searches.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace sr {
namespace {

struct Spinner : Component {
    float angle = 0;
    void update() override { angle += 0.5f; }
};

struct Inert : Component {
    int setting = 1;
};

struct Waiter : Component {
    Routine wait_long() { co_await wait_seconds(1e9); }
};

// Seconds per item, shown as "per_item" (ns when read with the benchmark's time unit).
void per_item(benchmark::State& state, double items) {
    state.counters["per_item"] = benchmark::Counter(
        items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.create_object("o").add_component<Spinner>();
    world.step();
    for (auto _ : state) world.frame(1.0 / 60.0);
    per_item(state, n);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000);

void BM_FrameWithInertComponents(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.create_object("o").add_component<Inert>();
    world.step();
    for (auto _ : state) world.frame(1.0 / 60.0);
    per_item(state, n);
}
BENCHMARK(BM_FrameWithInertComponents)->Arg(1000)->Arg(10000);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    World world;
    auto& w = world.create_object("waiters").add_component<Waiter>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) w.start_routine(w.wait_long());
    world.step();
    for (auto _ : state) world.frame(1.0 / 60.0);
    per_item(state, n);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000);

struct Leaf : Component {
    int value = 0;
};

// Unloading a scene of N roots (each with one child and a component).
void BM_SceneUnload(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Log::set_stderr_level(LogLevel::Warning);
    World world;
    world.add_scene("full", [n](World& w, Scene&) {
        for (int i = 0; i < n; ++i) {
            GameObject& root = w.create_object("root");
            w.create_object("child", &root.transform()).add_component<Leaf>();
        }
    });
    world.add_scene("empty", [](World&, Scene&) {});
    for (auto _ : state) {
        state.PauseTiming();
        world.load_scene(0);
        world.step();
        world.load_scene(1);
        state.ResumeTiming();
        world.step();  // the unload of "full"
    }
    per_item(state, n);
}
BENCHMARK(BM_SceneUnload)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Destroying all N children of one parent in one frame.
void BM_DestroyChildrenOfOneParent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    GameObject& parent = world.create_object("parent");
    std::vector<GameObject*> kids;
    for (auto _ : state) {
        state.PauseTiming();
        kids.clear();
        for (int i = 0; i < n; ++i) kids.push_back(&world.create_object("c", &parent.transform()));
        world.step();
        for (GameObject* k : kids) world.destroy(*k);
        state.ResumeTiming();
        world.step();
    }
    per_item(state, n);
}
BENCHMARK(BM_DestroyChildrenOfOneParent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// find by name (the last object), by path, by tag and by component type over 2k objects.
void BM_Find(benchmark::State& state) {
    World world;
    for (int i = 0; i < 200; ++i) {
        GameObject& root = world.create_object("root" + std::to_string(i));
        for (int k = 0; k < 9; ++k) world.create_object("c" + std::to_string(k), &root.transform());
    }
    GameObject& holder = world.create_object("Holder");
    world.create_object("Target", &holder.transform()).add_component<Leaf>();
    world.step();
    long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.find("Target"));
        benchmark::DoNotOptimize(world.find("Holder/Target"));
        benchmark::DoNotOptimize(world.find_with_tag("Finish"));
        benchmark::DoNotOptimize(world.find_object_of_type<Leaf>());
    }
    state.counters["allocs_per_find"] =
        static_cast<double>(g_allocations.load() - before) / (4.0 * state.iterations());
}
BENCHMARK(BM_Find);

// Moving the root of a deep chain twice before anyone reads a pose: the second move stops
// at the already dirty subtree.
void BM_MoveDirtyTree(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    GameObject& root = world.create_object("root");
    Transform* t = &root.transform();
    for (int i = 0; i < n; ++i) t = &world.create_object("link", t).transform();
    root.transform().set_local_position({1, 0, 0});
    float x = 0;
    for (auto _ : state) root.transform().set_local_position({x += 1, 0, 0});
    benchmark::DoNotOptimize(t->position());
}
BENCHMARK(BM_MoveDirtyTree)->Arg(1000);

std::string bench_store_path() {
    auto p = std::filesystem::temp_directory_path() / "skyramp-bench" / "prefs.db";
    std::filesystem::remove_all(p.parent_path());
    return p.string();
}

void BM_StoreWrite(benchmark::State& state) {
    KeyValueStore store(bench_store_path());
    int i = 0;
    for (auto _ : state) store.set_int("Coins", ++i);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoreRead(benchmark::State& state) {
    KeyValueStore store(bench_store_path());
    for (int k = 0; k < 100; ++k) store.set_int("Car" + std::to_string(k), k);
    for (auto _ : state) benchmark::DoNotOptimize(store.get_int("Car42", 1));
}
BENCHMARK(BM_StoreRead)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sr
