#pragma once
// A driver for headless runs. It works the player vehicle's inputs (throttle, brake, steer,
// tilt) through the driving axes and sees what a player sees: the laid track ahead (where the
// road runs, how long the next gap is, how far it drops), its own speed and attitude. It
// never moves the car or touches the physics.

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace sr {

class GameObject;
class Scene;
class TrackGenerator;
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
    // The player's go: the HUD is up and the 3-2-1 has run (or was skipped by a revive).
    bool released(const VehicleController& car);

    const Scene* scene_ = nullptr;
    bool saw_countdown_ = false;

    float target_kmh_ = 0;
};

}  // namespace sr
