#pragma once
// Plays as a player would, from the splash: through the menu to each chosen level, driving
// with the autopilot, next level on completion, one revive on failure and then a restart.
// A level failed five times is given up. With a vehicle or driver asked for, it first steps
// the garage's carousels to it, buying it when the coins allow. It quits after the last
// chosen level.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace sr {

class Autoplay : public System {
  public:
    // "3", "1-5", "2,4,7-9"; empty: the next unlocked level. Throws std::invalid_argument.
    static std::vector<int> parse_levels(const std::string& text);

    static constexpr int kMaxAttempts = 5;  // failed attempts before a level is given up

    // `vehicle` 1..8 and `driver` 1..5 are carousel items (1: the starter's); 0 keeps the
    // stored choice.
    explicit Autoplay(std::vector<int> levels, int vehicle = 0, int driver = 0)
        : levels_(std::move(levels)) {
        vehicle_.want = vehicle;
        driver_.want = driver;
    }

    int order() const override { return -60; }
    void frame_begin() override;

    bool done() const { return done_; }
    // The levels given up after kMaxAttempts failed attempts, in order.
    const std::vector<int>& gave_up() const { return gave_up_; }

  private:
    struct Choice {
        int want = 0;
        int fallback = 0;  // the item chosen before, when the wanted one cannot be bought
        bool cannot_buy = false;
        bool done = false;
    };
    // A player sees it: active, and none of its panels closed or faded out.
    bool visible(const GameObject& g) const;
    // `again`: the same button may be pressed before its panel has moved on (carousel arrows).
    bool press(const std::string& name, bool again = false);
    template <class Carousel>
    bool choose(Choice& choice, int items, const char* what);
    void attempt_failed(int level);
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
    std::string pending_;  // a result panel's button, pressed once nothing covers it
    double last_press_at_ = -100;
    double menu_since_ = -1;
    Choice vehicle_, driver_;
    int failures_ = 0;  // failed attempts at the level in play
    std::vector<int> gave_up_;
};

}  // namespace sr
