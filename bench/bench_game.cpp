// The assembled game, headless. Goals: the gameplay scene loads (level 1 and the longest
// level) in 10 ms or less (median); a driving frame costs 100 µs or less (median); one
// simulated minute of autopilot driving takes 0.4 s or less; a five-level autoplay peaks at
// 80 MB or less of resident memory (the "peak_rss_MB" counter).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "app/Autopilot.h"
#include "app/Autoplay.h"
#include "app/RunReport.h"
#include "content/GameScenes.h"
#include "content/LevelLoader.h"
#include "level/UIController.h"
#include "menu/MMController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/DrivingAxes.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"
#include "track/TrackGenerator.h"

namespace sr {
namespace {

std::unique_ptr<World> make_game(unsigned seed) {
    reset_statics();
    Random::seed(seed);
    auto w = std::make_unique<World>();
    w->add_service<KeyValueStore>();
    w->add_service<AnalyticsSdk>();
    w->add_service<AdMediation>().seed(seed);
    w->add_service<DrivingAxes>();
    w->add_service<RunReport>(nullptr);
    w->add_service<Autopilot>();
    register_game_scenes(*w);
    return w;
}

int longest_level() {
    int best = 1;
    std::size_t most = 0;
    for (const LevelData& d : LevelLoader::levels())
        if (auto n = TrackGenerator::split_order(d.order).size(); n > most) {
            most = n;
            best = d.level;
        }
    return best;
}

void enter_level(World& w, int level) {
    PrefsStore::SetInt(keys::LevelNo, level);
    PrefsStore::SetInt(keys::LevelsUnlocked, level);
    MMController::currentLevel = level;
    w.load_scene(2);
    w.step(1);  // the load happens at the frame's end; the track is laid at the next start
    w.step(1);
}

// Drives until the countdown has released the car and it is under way.
void drive_off(World& w) {
    w.service<Autopilot>()->set_enabled(true);
    w.run_for(22);
}

void BM_GameplaySceneLoad(benchmark::State& state) {
    Log::set_stderr_level(LogLevel::Error);
    const int level = state.range(0) == 0 ? 1 : longest_level();
    auto w = make_game(1);
    enter_level(*w, level);
    for (auto _ : state) {
        w->load_scene(2);
        w->step(1);
        w->step(1);
    }
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_GameplaySceneLoad)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DrivingFrame(benchmark::State& state) {
    Log::set_stderr_level(LogLevel::Error);
    auto w = make_game(2);
    enter_level(*w, 10);
    drive_off(*w);
    int frames = 0;
    for (auto _ : state) {
        w->step(1);
        if (++frames == 1200) {  // keep the car on the road: start the level over
            state.PauseTiming();
            enter_level(*w, 10);
            drive_off(*w);
            frames = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DrivingFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_AutopilotMinute(benchmark::State& state) {
    Log::set_stderr_level(LogLevel::Error);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = make_game(3);
        enter_level(*w, 30);
        w->service<Autopilot>()->set_enabled(true);
        state.ResumeTiming();
        w->run_for(60);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutopilotMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FiveLevelAutoplayPeakRss(benchmark::State& state) {
    Log::set_stderr_level(LogLevel::Error);
    int completed = 0;
    for (auto _ : state) {
        auto w = make_game(4);
        w->add_service<Autoplay>(std::vector<int>{1, 2, 3, 4, 5});
        w->load_scene(0);
        while (!w->quit_requested() && w->time().unscaled_time < 900) w->step(1);
        for (const LevelResult& r : w->service<RunReport>()->levels())
            completed += r.result == "complete";
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["levels_completed"] = completed;
}
BENCHMARK(BM_FiveLevelAutoplayPeakRss)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sr
