#pragma once
// Chooses and runs the front end of one run: the window (with SDL audio) when a display is
// there and --headless is not given; the offscreen window when a headless run asks for
// screenshots; headless otherwise (said in one line when a window was wanted). Paces the
// frames: headless at the fixed frame time, a window at the display's measured rate.

#include <chrono>
#include <cstddef>

#include "app/CommandLine.h"

namespace sr {

class RenderSystem;
class World;

class WindowFrontEnd {
  public:
    WindowFrontEnd(World& world, const Options& options);

    bool has_window() const { return window_ != nullptr; }
    // The real seconds the next frame stands for (waits for real time in a window without
    // vsync).
    double next_frame_dt();
    // Saves the frames asked for with --screenshot-at whose time has come.
    void after_frame();

  private:
    World& world_;
    const Options& options_;
    RenderSystem* window_ = nullptr;
    bool paced_ = false;  // real time (a visible window), not the fixed frame time
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::time_point next_;
    bool first_ = true;
    std::size_t next_shot_ = 0;
};

}  // namespace sr
