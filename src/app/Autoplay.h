#pragma once
// Plays as a player would, from the splash: through the menu to each chosen level, driving
// with the autopilot, next level on completion, one revive on failure and then a restart.
// It quits when the last chosen level is completed.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace sr {

class Autoplay : public System {
  public:
    // "3", "1-5", "2,4,7-9"; empty: the next unlocked level. Throws std::invalid_argument.
    static std::vector<int> parse_levels(const std::string& text);

    explicit Autoplay(std::vector<int> levels) : levels_(std::move(levels)) {}

    int order() const override { return -60; }
    void frame_begin() override;

    bool done() const { return done_; }

  private:
    bool press(const char* name);
    void in_menu();
    void in_level();

    std::vector<int> levels_;
    std::size_t next_ = 0;
    bool done_ = false;
    bool revived_ = false;
    double wait_until_ = 0;
    int level_in_play_ = 0;
    bool level_chosen_ = false;
    bool result_handled_ = false;
    const Scene* scene_ = nullptr;
    std::string last_pressed_;
    double last_press_at_ = -100;
    double menu_since_ = -1;
};

}  // namespace sr
