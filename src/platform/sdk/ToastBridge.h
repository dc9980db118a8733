#pragma once
// The Android-side toast, desktop edition: the latest message and how long it has left
// (real time, so it counts down while the game is frozen), for the window to draw. A new
// toast replaces the one on screen. Every toast is logged, so headless runs show it too.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace sr {

class ToastBridge : public System {
  public:
    static constexpr double kShortDuration = 2.0;  // seconds, like a short system toast

    struct Shown {
        std::string message;
        double remaining = 0;
    };

    void show(const std::string& message, double seconds = kShortDuration);
    const std::optional<Shown>& current() const { return current_; }
    // Every message shown, in order (tests, the headless summary).
    const std::vector<std::string>& history() const { return history_; }

    void update() override;

  private:
    std::optional<Shown> current_;
    std::vector<std::string> history_;
    std::int64_t shown_frame_ = -1;
};

}  // namespace sr
