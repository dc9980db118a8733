#include "app/WindowFrontEnd.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/KeyShortcuts.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/GameSounds.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/ScreenshotWriter.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/RenderSystem.h"
#include "state/Keys.h"
#include "state/PrefsStore.h"

namespace sr {

namespace {
// SDL's offscreen driver for headless frames; it wants a runtime folder.
void use_offscreen_driver() {
    // The 0 keeps a driver that is already set in the environment, while the 1 further down
    // replaces a runtime folder just found unusable.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && std::filesystem::is_directory(runtime)) return;
    // The error_code overloads report a file system failure here instead of throwing it.
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec) / "skyramp-runtime";
    std::filesystem::create_directories(dir, ec);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}
}  // namespace

WindowFrontEnd::WindowFrontEnd(World& world, const Options& options)
    : world_(world), options_(options) {
    const bool offscreen = options.headless && !options.screenshot_at.empty();
    if (options.headless && !offscreen) return;
    if (offscreen) {
        use_offscreen_driver();
    } else if (std::string why = RenderSystem::display_unavailable_reason(); !why.empty()) {
        std::fprintf(stderr, "skyramp: %s; running headless\n", why.c_str());
        return;
    }
    WindowSettings ws;
    ws.width = options.window_width;
    ws.height = options.window_height;
    ws.fullscreen = options.fullscreen && !offscreen;
    ws.visible = !offscreen;
    ws.vsync = !offscreen;
    try {
        window_ = &world.add_service<RenderSystem>(ws);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyramp: no window (%s); running headless\n", e.what());
        return;
    }
    // A first start on a small machine drawing on the CPU starts in low quality; the player's
    // choice, once stored, is kept.
    if (!PrefsStore::HasKey(keys::Graphics.name) &&
        window_->suggested_quality() == RenderQuality::Low)
        PrefsStore::SetInt(keys::Graphics, 0);
    window_->set_quality_source([] {
        return PrefsStore::GetInt(keys::Graphics) == 0 ? RenderQuality::Low : RenderQuality::High;
    });
    paced_ = !offscreen;
    if (paced_) {
        world.service_or_add<AudioService>().set_backend(std::make_unique<SdlAudioBackend>());
        GameSounds::prepare();  // rendered now, not in the frame that first plays them
        // A player at a window gets the browser; headless runs only log the address.
        world.service_or_add<UrlOpener>().use_desktop_opener();
    }
}

double WindowFrontEnd::next_frame_dt() {
    const double fixed = world_.config().frame_dt;
    if (!paced_) return fixed;
    auto now = std::chrono::steady_clock::now();
    // There is no earlier timestamp to measure from yet, so the first frame takes the fixed time.
    if (first_) {
        first_ = false;
        last_ = next_ = now;
        return fixed;
    }
    if (!window_->vsync()) {
        // No vsync: keep to the fixed frame time ourselves.
        next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(fixed));
        // After a stall of more than 250 ms the schedule restarts from now. Otherwise one lost
        // second at 60 frames per second would be followed by some 60 frames without any sleep.
        if (next_ < now - std::chrono::milliseconds(250)) next_ = now;
        std::this_thread::sleep_until(next_);
        now = std::chrono::steady_clock::now();
    }
    double measured = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return window_->paced_dt(measured);
}

void WindowFrontEnd::after_frame() {
    KeyShortcuts::apply(world_);  // a script's key taps headless, as the window's keys
    const auto& times = options_.screenshot_at;
    if (next_shot_ >= times.size()) return;
    const double now = world_.time().unscaled_time;
    if (now + 1e-9 < times[next_shot_]) return;
    while (next_shot_ < times.size() && now + 1e-9 >= times[next_shot_]) ++next_shot_;
    if (!window_) {
        log_warning("no window to take the frame at ", now, " s from");
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "frame-%.2fs.png", now);
    world_.service_or_add<ScreenshotWriter>().save(name);
}

}  // namespace sr
