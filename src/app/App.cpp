#include "app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/CommandLine.h"
#include "content/GameScenes.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/ScreenshotWriter.h"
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
    World world;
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
        if (opt.ads_log_path.empty())
            world.add_service<AdMediation>(opt.ads);
        else
            world.add_service<AdMediation>(opt.ads, opt.ads_log_path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyramp: %s\n", e.what());
        return 3;
    }
    world.add_service<DeviceInfo>(opt.device);
    world.add_service<ScreenshotWriter>(opt.device.screenshot_dir);

    register_game_scenes(world);
    if (world.scene_count() > 0) world.load_scene(0);

    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    if (!opt.headless)
        log_info("this build has no window front end yet; running headless until interrupted");

    // Headless runs step fixed frames as fast as they can; otherwise frames keep real time.
    const double limit = opt.seconds.value_or(-1);
    const auto frame_dt = std::chrono::duration<double>(world.config().frame_dt);
    auto next = std::chrono::steady_clock::now();
    while (!world.quit_requested() && !g_interrupted) {
        if (limit >= 0 && world.time().unscaled_time + 1e-9 >= limit) break;
        world.frame(world.config().frame_dt);
        if (!opt.headless) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame_dt);
            std::this_thread::sleep_until(next);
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
    Log::flush();
    return 0;
}

}  // namespace sr
