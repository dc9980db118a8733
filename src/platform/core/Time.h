#pragma once
// Clocks of the current world. Clocks are kept in double seconds (float accumulation drifts);
// frame times are handed to the game as floats. Inside a fixed step, delta_time() is the
// fixed step.

#include <cstdint>

namespace sr {

struct TimeState {
    double time = 0;           // scaled game time
    double fixed_time = 0;     // scaled time of the fixed steps taken
    double unscaled_time = 0;  // real time since start
    float delta_time = 0;
    float unscaled_delta_time = 0;
    float time_scale = 1;
    float fixed_delta_time = 0.02f;
    std::int64_t frame_count = 0;
    bool in_fixed_step = false;
};

class Time {
  public:
    static float delta_time();
    static float unscaled_delta_time();
    static float fixed_delta_time();
    static double time();
    static double unscaled_time();
    static double real_time_since_startup() { return unscaled_time(); }
    static float time_scale();
    static void set_time_scale(float scale);
    static std::int64_t frame_count();
};

}  // namespace sr
