#pragma once
// Opens the window front end on SDL's offscreen driver (Mesa, no display needed) for the
// render tests. A machine that cannot make an offscreen GL context skips them with the
// reason. Frames can be dumped for a look with SKYRAMP_RENDER_DUMP=<folder>.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/World.h"
#include "platform/device/FrameImage.h"
#include "platform/render/RenderSystem.h"

namespace sr::test {

inline void use_offscreen_video() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    static const std::string runtime = [] {
        auto dir = std::filesystem::temp_directory_path() / "skyramp-test-xdg";
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        return dir.string();
    }();
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

// The window in `world`, or null with `why` set.
inline RenderSystem* open_offscreen(World& world, std::string& why, WindowSettings s = {}) {
    use_offscreen_video();
    s.visible = false;
    s.vsync = false;
    try {
        return &world.add_service<RenderSystem>(s);
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
}

#define SR_OPEN_OFFSCREEN_OR_SKIP(var, world, ...)                                   \
    std::string var##_why;                                                           \
    RenderSystem* var = ::sr::test::open_offscreen(world, var##_why, ##__VA_ARGS__); \
    if (!var) GTEST_SKIP() << "no offscreen OpenGL here: " << var##_why

// 8-bit RGBA at (x, y) from the bottom-left.
struct Pixel {
    int r, g, b, a;
};
inline Pixel pixel(const FrameImage& img, int x, int y) {
    int row = img.bottom_up ? y : img.height - 1 - y;
    const auto* p = &img.rgba[(static_cast<std::size_t>(row) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace sr::test
