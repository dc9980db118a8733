// Replays: what recording costs per frame, and how large a two-minute level's replay is.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/Replay.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/DrivingAxes.h"

namespace sr {
namespace {

// An autopilot-like steer: a new value almost every frame, the throttle in long runs.
DrivingInput driving(std::size_t i) {
    return {.throttle = (i / 400) % 5 == 4 ? 0.2f : 1.f,
            .brake = 0,
            .steer = 0.3f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05)),
            .tilt = (i / 600) % 4 == 3 ? 1.f : 0.f,
            .handbrake = false};
}

// One frame recorded: the inputs appended (the axes read and the run-length kept for later).
void BM_RecordFrame(benchmark::State& state) {
    World world;
    ReplayRecorder rec("/nonexistent", "0", 1);
    std::size_t i = 0;
    for (auto _ : state) {
        rec.record(driving(i++));
        if (rec.current().frames.size() > (1u << 20)) {
            state.PauseTiming();
            const_cast<ReplayData&>(rec.current()).frames.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordFrame);

// Two minutes at 60 frames a second with the steer moving every frame, plus the intro.
void BM_EncodeTwoMinutes(benchmark::State& state) {
    ReplayData d;
    d.level = 29;
    Random::seed(7);
    d.random_state = Random::state();
    for (std::size_t i = 0; i < (120 + 17) * 60; ++i) d.frames.push_back(driving(i));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = d.encode();
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["frames"] = static_cast<double>(d.frames.size());
}
BENCHMARK(BM_EncodeTwoMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
