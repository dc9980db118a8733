// Frame cost of the engine core and the store. Targets: under 0.1 us per updating
// component per frame, nothing for components without per-frame hooks, under 0.05 us per
// waiting routine per frame; store writes under 40 us median, reads under 5 us.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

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
