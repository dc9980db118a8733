#include "app/App.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/WindowFrontEnd.h"
#include "content/GameScenes.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/Application.h"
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

    register_game_scenes(world);
    if (world.scene_count() > 0) world.load_scene(0);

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
