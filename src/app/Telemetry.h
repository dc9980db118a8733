#pragma once
// --telemetry PATH: one JSON line per fixed step while a level is played, for tests, ghosts
// and replays: the time, the level, the player vehicle (place, attitude, velocity, speed,
// wheels on the ground, health, fuel), the inputs it got, the camera drawing the main view,
// the clock and the level's state. Opening never blocks and a write error is reported once
// (as --events). Lines are formatted by hand and written in batches: it runs every step.

#include <string>
#include <string_view>

#include "platform/sdk/BufferedLineWriter.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace sr {

class GameManagerScript;
class UIController;

// One step's record; format() writes it as a line of JSON.
struct TelemetrySample {
    double t = 0;
    int level = 0;
    Vec3 position, rotation, velocity;
    float speed_kmh = 0;
    int grounded_wheels = 0;
    float health = 0, fuel = 0;
    float throttle = 0, brake = 0, steer = 0, tilt = 0;
    bool handbrake = false;
    std::string_view camera;
    Vec3 camera_position;
    bool has_clock = false;
    float clock = 0;
    const char* state = "intro";

    // Appends the line (without its newline) to `out`.
    void format(std::string& out) const;
};

class Telemetry : public System {
  public:
    // Throws std::runtime_error when `path` cannot be opened for writing.
    explicit Telemetry(const std::string& path);
    ~Telemetry() override;

    int order() const override { return 90; }
    void fixed_step(float dt) override;
    void end_frame() override;

    // The sample of this step, or false outside a level (no level flow or no player).
    bool sample(TelemetrySample& out);
    void flush();

  private:
    void watch_scene();

    BufferedLineWriter file_;
    std::string batch_;
    int batched_ = 0;
    const Scene* scene_ = nullptr;
    double scene_started_ = 0;
    bool has_clock_ = false;
    bool drove_ = false;  // the level has been driven: a hidden HUD is its finish  // a level
                          // without a clock writes null
    Ref<GameObject> player_;
    Ref<GameObject> ui_object_;
    Ref<GameObject> gm_object_;
};

}  // namespace sr
