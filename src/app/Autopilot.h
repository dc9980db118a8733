#pragma once
// A driver for headless runs. It works the player vehicle's inputs (throttle, brake, steer,
// tilt) through the driving axes and sees what a player sees: the laid track ahead (where the
// road runs, how long the next gap is, how far it drops), its own speed and attitude. It
// never moves the car or touches the physics.

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace sr {

class GameObject;
class Scene;
class TrackGenerator;
class UIController;
class VehicleController;

class Autopilot : public System {
  public:
    bool enabled = false;
    float cruise_kmh = 72;  // on an open road
    float max_kmh = 100;    // never faster: kickers throw a fast car off the track

    int order() const override { return -50; }  // after input, before the components
    void frame_begin() override;

    void set_enabled(bool on);

    // What the driver decided last frame, for tests and logs.
    float target_kmh() const { return target_kmh_; }
    // How often it pressed RESET (stuck) and restarted from the pause menu (below the track).
    int resets() const { return resets_; }
    int restarts() const { return restarts_; }

    static constexpr float kStuckKmh = 2;
    static constexpr double kStuckSeconds = 3;
    static constexpr double kBelowSeconds = 1.5;

  private:
    struct View {
        Vec3 centre;        // road centre line point nearest the car
        Vec3 forward;       // the road's direction
        float to_exit = 0;  // metres to the end of the piece under or behind the car
        float gap = 0;      // the jump after it
        float drop = 0;     // how far the next road lies below this exit (negative: above)
        bool exit_rises = false;
        bool last = false;  // on the end piece
        float to_finish = 0;
    };
    bool look(const VehicleController& car, const TrackGenerator& gen, View& view) const;
    // Finds the player, the track and the level flow once a scene (again only when lost).
    void refresh();
    // Presses RESET when stuck and restarts when the car has ended up under the track, as a
    // player would; true when it pressed something this frame.
    bool recover(const VehicleController& car, const View& view, float throttle);
    // The player's go: the HUD is up and the 3-2-1 has run (or was skipped by a revive).
    bool released(const VehicleController& car);

    const Scene* scene_ = nullptr;
    bool saw_countdown_ = false;

    const Scene* cached_scene_ = nullptr;
    std::int64_t next_search_ = 0;  // frame of the next search for what is missing
    Ref<GameObject> player_;
    Ref<GameObject> generator_;
    Ref<GameObject> ui_;
    double slow_since_ = -1;   // simulated time the car fell under 2 km/h with throttle on
    double below_since_ = -1;  // simulated time the car was first seen under the track
    bool restart_pending_ = false;
    int resets_ = 0;
    int restarts_ = 0;

    float target_kmh_ = 0;
};

}  // namespace sr
