#pragma once
// An on-screen control held down with a finger or the mouse: the pedals, the steering
// buttons, the tilt buttons. While held it feeds its driving control to DrivingAxes (as the
// screen's share) and it invokes on_press when pressed and on_release when let go (also when
// it is disabled or its object switched off while held).

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"

namespace sr {

class DrivingButton : public Component {
  public:
    enum class Control {
        None,
        Throttle,
        Brake,
        SteerLeft,
        SteerRight,
        TiltUp,
        TiltDown,
        Handbrake
    };

    Control control = Control::None;
    Event on_press;
    Event on_release;
    bool interactable = true;

    bool is_held() const { return run_->held; }
    // The pointer presses / lets go (UiSystem calls these).
    void press();
    void release();

    void on_disable() override;

  private:
    struct Run {
        bool held = false;
    };
    void feed_axes();
    Fresh<Run> run_;
};

}  // namespace sr
