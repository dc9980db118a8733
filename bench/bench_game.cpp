// The assembled game, headless. Goals: the gameplay scene loads (level 1 and the longest
// level) in 10 ms or less (median); a driving frame costs 100 µs or less (median); one
// simulated minute of autopilot driving takes 0.4 s or less; a five-level autoplay peaks at
// 80 MB or less of resident memory (the "peak_rss_MB" counter).
// Content scale (BM_ContentLoad, BM_ContentDrivingFrame): level 1, level 30, level 30 grown
// ten times (pieces, items, 30 enemies), forty times (pieces only) and with 48 enemies. Goals:
// a load of 2 ms or less at 10x and 8 ms or less at 40x, growing linearly with the colliders
// (the "us_per_collider" counter about the same at 10x and 40x); a driving frame of 30 µs or
// less at 10x and 40 µs or less with 48 enemies.
// Whole processes (the built skyramp, started as a player's shell would): the seeded
// 30-level headless autoplay in 0.6 s or less of wall time (BM_ThirtyLevelAutoplay), and the
// time from exec to the end of the first frame (BM_StartToFirstFrame).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>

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
#include "platform/physics/Collider.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "state/GameLayers.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"
#include "track/TrackGenerator.h"

namespace sr {
namespace {

std::unique_ptr<World> make_game(unsigned seed) {
    reset_statics();
    register_game_layers();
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

// --- content scale ------------------------------------------------------------------------

// Level 30 grown: its middle pieces laid `piece_copies` times, its items repeated on every
// `item_copies` copy, and `enemies` enemies spread along the road, three abreast at most.
const std::vector<LevelData>& shipped_levels() {
    static const std::vector<LevelData> shipped = LevelLoader::levels();
    return shipped;
}

LevelData grown_level(int piece_copies, int item_copies, int enemies) {
    const LevelData& base = shipped_levels()[29];
    std::vector<std::string> entries = TrackGenerator::split_order(base.order);
    const std::vector<std::string> middles(entries.begin() + 1, entries.end() - 1);
    const int n_mid = static_cast<int>(middles.size());
    LevelData d = base;
    d.items.clear();
    std::string order = entries.front();
    for (int k = 0; k < piece_copies; ++k)
        for (const std::string& m : middles) order += "," + m;
    order += "," + entries.back();
    d.order = order;
    for (int k = 0; k < item_copies; ++k)
        for (LevelItem item : base.items) {
            item.piece += k * n_mid;
            d.items.push_back(item);
        }
    const int pieces = n_mid * piece_copies;
    for (int e = 0; e < enemies; ++e) {
        LevelItem item;
        item.kind = ItemKind::Enemy;
        const int slot = e / 3;
        item.piece = 2 + slot * std::max(1, (pieces - 2) / std::max(1, (enemies + 2) / 3));
        item.piece = std::min(item.piece, pieces);
        item.at = {static_cast<float>(e % 3 - 1) * 4.5f, 0, 20};
        d.items.push_back(item);
    }
    d.enemies = enemies;
    d.clock.reset();  // a long level must not run out of time while it is measured
    return d;
}

struct Content {
    const char* label;
    int piece_copies, item_copies, enemies;  // 0 copies: the shipped level 30; -1: level 1
};
constexpr Content kContent[] = {
    {"level 1", -1, 0, 0},       {"level 30", 0, 0, 0}, {"10x level 30", 10, 10, 30},
    {"40x pieces", 40, 1, 0},    {"48 enemies", 1, 1, 48},
};

// Installs the content as level 30 (or plays level 1) and returns the level to enter.
int use_content(const Content& c) {
    std::vector<LevelData> levels = shipped_levels();
    if (c.piece_copies > 0) levels[29] = grown_level(c.piece_copies, c.item_copies, c.enemies);
    LevelLoader::use(std::move(levels));
    return c.piece_copies < 0 ? 1 : 30;
}

void count_content(benchmark::State& state, World& w) {
    int objects = 0;
    w.visit_objects(true, [&](GameObject&) { return ++objects, true; });
    const auto colliders = w.find_objects_of_type<Collider>(true).size();
    state.counters["objects"] = objects;
    state.counters["colliders"] = static_cast<double>(colliders);
}

void BM_ContentLoad(benchmark::State& state) {
    Log::set_stderr_level(LogLevel::Error);
    const Content& c = kContent[state.range(0)];
    const int level = use_content(c);
    auto w = make_game(1);
    enter_level(*w, level);
    for (auto _ : state) {
        w->load_scene(2);
        w->step(1);
        w->step(1);
    }
    count_content(state, *w);
    state.counters["us_per_collider"] = benchmark::Counter(
        state.counters["colliders"], benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
    state.SetLabel(c.label);
    use_content(kContent[1]);
}
BENCHMARK(BM_ContentLoad)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The autopilot drives (it looks the player, the HUD and the track up each frame; those
// lookups are part of what is measured). The level restarts every 1,200 frames.
void BM_ContentDrivingFrame(benchmark::State& state) {
    Log::set_stderr_level(LogLevel::Error);
    const Content& c = kContent[state.range(0)];
    const int level = use_content(c);
    auto w = make_game(2);
    enter_level(*w, level);
    drive_off(*w);
    int frames = 0;
    for (auto _ : state) {
        w->step(1);
        if (++frames == 1200) {
            state.PauseTiming();
            enter_level(*w, level);
            drive_off(*w);
            frames = 0;
            state.ResumeTiming();
        }
    }
    count_content(state, *w);
    state.SetLabel(c.label);
    use_content(kContent[1]);
}
BENCHMARK(BM_ContentDrivingFrame)
    ->DenseRange(0, 4)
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

// --- whole processes ---------------------------------------------------------------------

extern "C" char** environ;

// Runs the game binary with these arguments (and these variables added to the environment),
// its output thrown away; false if it failed.
bool run_game(std::vector<std::string> args, std::vector<std::string> env_extra = {}) {
    args.insert(args.begin(), SKYRAMP_EXE);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env_extra) envp.push_back(e.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "skyramp-bench";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / name);
    return (dir / name).string();
}

void BM_ThirtyLevelAutoplay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string store = scratch("autoplay.db");
        const std::string summary = scratch("autoplay.json");
        state.ResumeTiming();
        if (!run_game({"--headless", "--store", store, "--seed", "7", "--autoplay", "1-30",
                       "--summary", summary}))
            state.SkipWithError("the autoplay failed");
    }
}
BENCHMARK(BM_ThirtyLevelAutoplay)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Exec to the end of the first frame and out again: headless (0) and with a window drawn
// offscreen (1: the GL context, the font and the sound device come up too).
void BM_StartToFirstFrame(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    const std::string store = scratch("start.db");
    std::vector<std::string> args{"--store", store, "--seconds", "0.0167"};
    std::vector<std::string> env;
    if (window) {
        const auto runtime = std::filesystem::temp_directory_path() / "skyramp-bench";
        env = {"SDL_VIDEODRIVER=offscreen", "XDG_RUNTIME_DIR=" + runtime.string()};
    } else {
        args.insert(args.begin(), "--headless");
    }
    for (auto _ : state)
        if (!run_game(args, env)) state.SkipWithError("the game failed to start");
    state.SetLabel(window ? "offscreen window" : "headless");
}
BENCHMARK(BM_StartToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sr
