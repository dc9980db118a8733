// A gameplay frame in the window on software GL (Mesa llvmpipe, SDL's offscreen driver) at
// 1280x720, in high and low quality, on a day level, a night level (street lights) and a
// plane level. Targets on two cores (`taskset -c 0-1`): median under 10 ms (high) and 4 ms
// (low), and a night frame within 1.3x of a day frame.
//
// "passes:0" times whole frames as the player gets them (one wait for the GPU per frame);
// "passes:1" waits after every pass to time each (3D view with its shadow pass, UI, the copy
// to the window), which costs a little more. Counters: draw calls per frame (shadow pass
// and UI included), UI draw calls, meshes drawn, and the share of the frame spent in the UI.
// "median_ms" is the median wall time of the timed frames, the figure the targets name (the
// mean in the Time column takes in the stalls a shared machine adds now and then).
// "cpu_ms" is the CPU time of the whole process per frame, llvmpipe's rasteriser threads
// included: on a shared machine it moves far less than the wall clock, so A/B comparisons
// of the renderer read it first.
// The gameplay scene is timed over a fixed stretch of play, so runs show the same frames:
// from 3 s in (the opening fly-by) or 13 s in (behind the car, the HUD up). The world is set
// up as the game sets it up (its layers and tags registered first).
// With SKYRAMP_BENCH_DUMP=<folder> each benchmark leaves its last frame there as a PPM, so a
// change to the renderer can be checked for pixels it should not alter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/GameScenes.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/GameLayers.h"
#include "state/Keys.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

RenderSystem* open_window(World& world, benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto runtime = std::filesystem::temp_directory_path() / "skyramp-bench-xdg";
    std::filesystem::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    try {
        auto& w = world.add_service<RenderSystem>(
            WindowSettings{.width = 1280, .height = 720, .vsync = false, .visible = false});
        return &w;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void dump_frame(const std::string& name, const RenderSystem& window) {
    const char* dir = std::getenv("SKYRAMP_BENCH_DUMP");
    FrameImage img;
    if (!dir || !*dir || !window.grab_frame(img)) return;
    std::FILE* f = std::fopen((std::filesystem::path(dir) / (name + ".ppm")).c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", img.width, img.height);
    for (int y = 0; y < img.height; ++y) {
        const int row = img.bottom_up ? img.height - 1 - y : y;
        for (int x = 0; x < img.width; ++x)
            std::fwrite(&img.rgba[(static_cast<std::size_t>(row) * img.width + x) * 4], 1, 3, f);
    }
    std::fclose(f);
}

// `name` names the frame left for SKYRAMP_BENCH_DUMP.
void run_frames(benchmark::State& state, World& world, RenderSystem& window, bool passes,
                const std::string& name) {
    window.set_precise_timing(passes);
    double ms = 0, ui_ms = 0, view_ms = 0, shadow_ms = 0, present_ms = 0, calls = 0, ui_calls = 0,
           meshes = 0;
    const double cpu_start = process_cpu_ms();
    std::vector<double> frame_ms;
    frame_ms.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        world.frame(1.0 / 60);
        window.finish();
        frame_ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
        const FrameStats& s = window.last_stats();
        ms += s.ms;
        ui_ms += s.ui_ms;
        view_ms += s.view_ms;
        shadow_ms += s.shadow_ms;
        present_ms += s.present_ms;
        calls += s.draw_calls;
        ui_calls += s.ui_draw_calls;
        meshes += s.meshes;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = (process_cpu_ms() - cpu_start) / n;
    if (!frame_ms.empty()) {
        auto mid = frame_ms.begin() + static_cast<std::ptrdiff_t>(frame_ms.size() / 2);
        std::nth_element(frame_ms.begin(), mid, frame_ms.end());
        state.counters["median_ms"] = *mid;
    }
    state.counters["draw_calls"] = calls / n;
    state.counters["ui_draw_calls"] = ui_calls / n;
    state.counters["meshes"] = meshes / n;
    if (passes) {
        state.counters["render_ms"] = ms / n;
        state.counters["view_ms"] = view_ms / n;
        state.counters["shadow_ms"] = shadow_ms / n;
        state.counters["ui_ms"] = ui_ms / n;
        state.counters["present_ms"] = present_ms / n;
        state.counters["ui_share"] = ms > 0 ? ui_ms / ms : 0;
    }
    dump_frame(name + (passes ? "-passes" : ""), window);
}

RenderQuality quality_of(const benchmark::State& state) {
    return state.range(0) ? RenderQuality::High : RenderQuality::Low;
}

// The game's own gameplay scene on level `range(3)`, `range(2)` seconds in: 5 (day), 24
// (night, street lights) or 12 (the plane level).
void BM_GameplayFrame(benchmark::State& state) {
    reset_statics();
    register_game_layers();
    Random::seed(3);
    World world;
    RenderSystem* window = open_window(world, state);
    if (!window) return;
    const RenderQuality q = quality_of(state);
    window->set_quality_source([q] { return q; });
    register_game_scenes(world);
    const int level = static_cast<int>(state.range(3));
    PrefsStore::SetInt(keys::LevelNo, level);
    PrefsStore::SetInt(keys::LevelsUnlocked, 30);
    world.load_scene(2);
    world.run_for(static_cast<double>(state.range(2)));
    run_frames(state, world, *window, state.range(1) != 0,
               std::string("gameplay-") + (state.range(0) ? "high" : "low") + "-L" +
                   std::to_string(level) + "-" + std::to_string(state.range(2)) + "s");
    reset_statics();
}
BENCHMARK(BM_GameplayFrame)
    ->ArgNames({"high", "passes", "at_s", "level"})
    ->ArgsProduct({{1, 0}, {0, 1}, {13}, {5, 24, 12}})
    ->Args({1, 0, 3, 5})
    ->Args({0, 0, 3, 5})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A stand-in track of the size a level shows (road pieces with kickers, coins, hills, a
// car), with a HUD of texts and images, for when the scene is still sparse.
void BM_TrackFrame(benchmark::State& state) {
    World world;
    RenderSystem* window = open_window(world, state);
    if (!window) return;
    const RenderQuality q = quality_of(state);
    window->set_quality_source([q] { return q; });
    auto mesh = [&](const char* name, MeshShape shape, Vec3 pos, Vec3 size, Color c) {
        GameObject& g = world.create_object(name);
        g.transform().set_position(pos);
        auto& m = g.add_component<MeshRenderer>();
        m.shape = shape;
        m.size = size;
        m.material.color = c;
        return &m;
    };
    for (int i = 0; i < 40; ++i) {
        float z = i * 45.0f, y = (i % 5) * 1.5f;
        mesh("Road", MeshShape::Box, {0, y - 0.5f, z}, {10, 1, 40}, {0.3f, 0.3f, 0.32f, 1})
            ->material.texture = "road";
        mesh("Kicker", MeshShape::Wedge, {0, y + 0.5f, z + 17}, {10, 1, 6}, {0.9f, 0.5f, 0.1f, 1});
        for (int c = 0; c < 3; ++c)
            mesh("Coin", MeshShape::Cylinder, {0, y + 1.5f, z - 10 + c * 4}, {1, 0.2f, 1},
                 {1, 0.85f, 0.1f, 1});
        mesh("Hill", MeshShape::Sphere, {(i % 2 ? 60.0f : -60.0f), -20, z}, {60, 30, 60},
             {0.3f, 0.6f, 0.3f, 1})
            ->cast_shadows = false;
    }
    mesh("Car", MeshShape::Box, {0, 1, 5}, {1.8f, 0.8f, 4}, {0.8f, 0.1f, 0.1f, 1});
    GameObject& sun = world.create_object("Sun");
    sun.transform().set_rotation(Quat::euler(50, -30, 0));
    sun.add_component<Light>().type = LightType::Directional;
    GameObject& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position({0, 5, -6});
    cam.transform().set_rotation(Quat::euler(12, 0, 0));
    cam.add_component<Camera>();
    GameObject& hud = world.create_object("HUD");
    hud.add_component<Canvas>();
    for (int i = 0; i < 8; ++i) {
        GameObject& b = world.create_object("Button", &hud.transform());
        b.add_component<RectTransform>().place({0.1f + 0.1f * i, 0.1f}, {100, 60});
        b.add_component<Image>().set_color({0.2f, 0.4f, 0.9f, 0.8f});
        GameObject& t = world.create_object("Label", &b.transform());
        t.add_component<RectTransform>().stretch();
        t.add_component<Text>().set_text("Button " + std::to_string(i));
    }
    world.step(2);
    run_frames(state, world, *window, state.range(1) != 0,
               std::string("track-") + (state.range(0) ? "high" : "low"));
}
BENCHMARK(BM_TrackFrame)
    ->ArgNames({"high", "passes"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace sr
