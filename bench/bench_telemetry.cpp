// --telemetry runs every fixed step of a level, so it must cost next to nothing. Goal: a
// step's sample, formatted and written (batched) to a file, in 2 µs or less (median).

#include <benchmark/benchmark.h>

#include <memory>

#include "app/Autopilot.h"
#include "app/EngineServices.h"
#include "app/RunReport.h"
#include "app/Telemetry.h"
#include "content/GameScenes.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

// Level 1 with the autopilot driving, a few seconds in: the camera, the HUD and the car live.
void BM_TelemetryStep(benchmark::State& state) {
    Log::set_stderr_level(LogLevel::Error);
    reset_statics();
    Random::seed(3);
    auto w = std::make_unique<World>();
    w->add_service<KeyValueStore>();
    w->add_service<AnalyticsSdk>();
    w->add_service<AdMediation>().seed(3);
    add_engine_services(*w);
    w->add_service<RunReport>(nullptr);
    auto& pilot = w->add_service<Autopilot>();
    register_game_scenes(*w);
    PrefsStore::SetInt(keys::LevelNo, 1);
    statics().menu.currentLevel = 1;
    w->load_scene(2);
    w->step(1);
    pilot.set_enabled(true);
    w->run_for(20);
    auto& telemetry = w->add_service<Telemetry>("/dev/null");
    for (auto _ : state) telemetry.fixed_step(0.02f);
    state.SetItemsProcessed(state.iterations());
    w.reset();
    reset_statics();
}
BENCHMARK(BM_TelemetryStep)->Repetitions(5)->ReportAggregatesOnly(true);

// The formatting alone.
void BM_TelemetryFormat(benchmark::State& state) {
    TelemetrySample s;
    s.t = 12.34;
    s.level = 7;
    s.position = {1.234f, -5.678f, 123.456f};
    s.rotation = {3.5f, -12.25f, 0.5f};
    s.velocity = {0.1f, -2.2f, 19.9f};
    s.speed_kmh = 72.3f;
    s.grounded_wheels = 4;
    s.health = 88;
    s.fuel = 88;
    s.throttle = 0.6f;
    s.steer = -0.12f;
    s.camera = "Main Camera";
    s.camera_position = {0.5f, 3.8f, 110.2f};
    s.has_clock = true;
    s.clock = 71.5f;
    s.state = "driving";
    std::string out;
    out.reserve(1024);
    for (auto _ : state) {
        out.clear();
        s.format(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TelemetryFormat);

}  // namespace
}  // namespace sr
