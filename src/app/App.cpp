#include "app/App.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include <fstream>
#include "app/Autopilot.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Describe.h"
#include "app/RunReport.h"
#include "app/ScriptRunner.h"
#include "app/EngineServices.h"
#include "app/WindowFrontEnd.h"
#include "content/GameScenes.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/ScreenshotWriter.h"
#include "platform/input/DrivingAxes.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "state/GameLayers.h"

namespace sr {

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void on_interrupt(int) {
    g_interrupted = 1;
}
}  // namespace

int run_app(int argc, char** argv) {
    ParseResult parsed = parse_command_line(argc, argv);
    if (parsed.exit_code >= 0) return parsed.exit_code;
    const Options& opt = parsed.options;

    Log::set_stderr_level(opt.verbose ? LogLevel::Debug : LogLevel::Info);
    if (opt.seed) Random::seed(*opt.seed);

    register_game_layers();
    // The level file is checked before anything starts: the game refuses bad content.
    try {
        LevelLoader::use(LevelLoader::load_file(
            opt.levels_path.empty() ? LevelLoader::default_path() : opt.levels_path,
            track_piece_counts()));
    } catch (const LevelDataError& e) {
        std::fprintf(stderr, "skyramp: %s\n", e.what());
        return 2;
    }
    if (opt.check_content) {
        std::printf("content ok: %d levels\n", LevelLoader::kLevelCount);
        return 0;
    }
    if (opt.describe_scenes) {
        std::printf("%s\n", describe_scenes().dump(1).c_str());
        return 0;
    }
    if (opt.describe_level) {
        std::printf("%s\n", describe_level(*opt.describe_level).dump(1).c_str());
        return 0;
    }
    std::vector<ScriptLine> script;
    std::vector<int> autoplay_levels;
    try {
        if (!opt.script_path.empty()) script = ScriptRunner::load(opt.script_path);
        if (opt.autoplay) autoplay_levels = Autoplay::parse_levels(opt.autoplay_levels);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyramp: %s\n", e.what());
        return opt.script_path.empty() ? 2 : 3;
    }

    World world(WorldConfig{.frame_dt = opt.frame_dt});
    try {
        world.add_service<KeyValueStore>(opt.store_path.empty() ? KeyValueStore::default_path()
                                                                : opt.store_path);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "skyramp: cannot use the saved-game store: %s\n", e.what());
        return 3;
    }
    try {
        auto& analytics = opt.events_path.empty()
                              ? world.add_service<AnalyticsSdk>()
                              : world.add_service<AnalyticsSdk>(opt.events_path);
        if (opt.analytics_status) analytics.set_dependency_status(*opt.analytics_status);
        auto& ads = opt.ads_log_path.empty()
                        ? world.add_service<AdMediation>(opt.ads)
                        : world.add_service<AdMediation>(opt.ads, opt.ads_log_path);
        if (opt.seed) ads.seed(*opt.seed);  // its own generator: fills leave the game's alone
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyramp: %s\n", e.what());
        return 3;
    }
    world.add_service<DeviceInfo>(opt.device);
    world.add_service<ScreenshotWriter>(opt.device.screenshot_dir);

    add_engine_services(world);
    auto& report = world.add_service<RunReport>();
    world.add_service<Autopilot>();
    ScriptRunner* runner = nullptr;
    if (!opt.script_path.empty())
        runner = &world.add_service<ScriptRunner>(std::move(script), opt.script_path);
    if (opt.autoplay) world.add_service<Autoplay>(std::move(autoplay_levels));

    register_game_scenes(world);
    try {
        if (opt.scene.empty()) {
            world.load_scene(0);
        } else if (opt.scene.find_first_not_of("0123456789") == std::string::npos) {
            world.load_scene(std::stoi(opt.scene.substr(0, 6)));
        } else {
            world.load_scene(std::string_view(opt.scene));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyramp: --scene %s: %s\n", opt.scene.c_str(), e.what());
        return 2;
    }

    g_interrupted = 0;  // a run before this one in the same process may have been stopped
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    WindowFrontEnd front(world, opt);

    // Headless runs step fixed frames as fast as they can; a window keeps real time.
    const double limit = opt.seconds.value_or(-1);
    while (!world.quit_requested() && !g_interrupted) {
        if (limit >= 0 && world.time().unscaled_time + 1e-9 >= limit) break;
        world.frame(front.next_frame_dt());
        front.after_frame();
    }

    if (g_interrupted) world.request_quit();
    Application::finish_quit(world);

    int code = 0;
    if (auto* store = world.service<KeyValueStore>(); store && !store->flush()) {
        std::fprintf(stderr, "skyramp: progress not saved: %s (%zu key(s) kept only in memory)\n",
                     store->save_problem().c_str(), store->unsaved());
        code = 3;
    }
    if (runner && runner->error()) {
        std::fprintf(stderr, "skyramp: script %s\n", runner->error()->c_str());
        code = 3;
    }
    const nlohmann::json summary = report.summary();
    if (!opt.summary_path.empty()) {
        std::ofstream out(opt.summary_path);
        out << summary.dump(1) << "\n";
        if (!out) {
            std::fprintf(stderr, "skyramp: cannot write the summary to %s\n",
                         opt.summary_path.c_str());
            if (code == 0) code = 3;
        }
    }
    const auto* analytics = world.service<AnalyticsSdk>();
    const auto* ads = world.service<AdMediation>();
    std::printf(
        "summary: %lld frames, %.2f s simulated, scene \"%s\", %zu analytics events, %zu ad "
        "records\n",
        static_cast<long long>(world.time().frame_count), world.time().unscaled_time,
        world.active_scene().name().c_str(), analytics ? analytics->events().size() : 0u,
        ads ? ads->records().size() : 0u);
    for (const LevelResult& r : report.levels())
        std::printf("summary: level %d %s, %d coins picked, %.1f s\n", r.level, r.result.c_str(),
                    r.coins_picked, r.seconds);
    Log::flush();
    return code;
}

}  // namespace sr
