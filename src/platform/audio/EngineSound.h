#pragma once
// A vehicle's running sounds, on an object of its own under the vehicle: the engine as two
// loops (a smooth hum and a rasp under load) whose pitch follows the revs through a
// five-speed box (GameSounds::engine_note: they fall at each change up, and the rasp lifts
// for a moment as the clutch goes in) and whose blend follows the throttle, and the tyres' squeal while a wheel on the ground slides (sideways, or
// locked or spinning past its grip: the wheels' own slip). It falls silent when the vehicle's
// controller is switched off (a wreck).
// It finds the vehicle controller in its parents and adds the sources it needs.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Ref.h"

namespace sr {

class AudioSource;
class VehicleController;

class EngineSound : public Component {
  public:
    float volume = 0.5f;
    float squeal_volume = 0.4f;
    // A contact patch's sideways slide (m/s) at which the squeal starts, and where it is
    // loudest; a wheel's skid (0 gripping .. 1 sliding) from which it squeals too.
    float squeal_from = 2.5f, squeal_full = 8.0f;
    float skid_from = 0.35f;

    void start() override;
    void update() override;

    // What it last set, for tests: the gear heard, the squeal's level (0..1, eased).
    int gear() const { return run_->gear; }
    float squeal_level() const { return run_->squeal; }

  private:
    static constexpr float kSquealAudible = 0.08f;
    static constexpr float kShiftSeconds = 0.2f;
    struct Run {
        Ref<AudioSource> hum, load, tyres;
        Ref<VehicleController> vehicle;
        bool sounding = false, sliding = false;
        float throttle = 0;  // eased, so a stab of throttle does not click
        int gear = 1;
        float squeal = 0;
        float shifting = 0;  // seconds left of a change up's lift
    };
    Fresh<Run> run_;
};

}  // namespace sr
