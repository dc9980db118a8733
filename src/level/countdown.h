#pragma once
// The 3-2-1 start countdown: each digit (two layers) opens for 2.5 s with a beep, then the go
// tone sounds, the accelerator comes up, the pause button becomes pressable and the vehicle
// is released. The skip control (cutscnSkip) releases it at once, with the go tone.
//
// Pausing switches the countdown's object off. When it comes back on, the countdown carries
// on with the digit it was showing, for the time that digit had left; without that, a pause
// during the countdown left the vehicle held for good.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"

namespace sr {

class GameManagerScript;

class countdown : public Component {
  public:
    static constexpr double kDigitSeconds = 2.5;

    Ref<GameObject> skipButton;
    Ref<GameObject> accelbutton;
    Ref<GameObject> three;
    Ref<GameObject> three_1;
    Ref<GameObject> two;
    Ref<GameObject> two_1;
    Ref<GameObject> one;
    Ref<GameObject> one_1;
    Ref<GameManagerScript> gm;
    Ref<GameObject> startingShashka;
    RoutineHandle co;

    void start() override;
    void on_enable() override;
    void on_disable() override;

    void cutscnSkip();
    // The digit being shown: 3, 2, 1, or 0 once the countdown has ended (or been skipped).
    int digit() const { return 3 - run_->stage; }

    static void bind(OperationTable<countdown>& ops);

  private:
    struct Run {
        bool started = false;
        bool done = false;
        int stage = 0;             // 0 three, 1 two, 2 one, 3 done
        double stage_started = 0;  // scaled time the current digit came up
        double stage_left = kDigitSeconds;
    };
    Routine run_countdown(bool resume);
    Routine skip();
    void release_vehicle();
    void make_pause_pressable();

    Fresh<Run> run_;
};

}  // namespace sr
