/*
 * Combines the held flags of all driving buttons in the world into one input for the screen. A
 * press or release changes the flag, feeds the axes and then invokes its event, so listeners run
 * with the axes already updated. Disabling a button goes through release().
 */
#include "platform/ui/DrivingButton.h"

#include "platform/core/World.h"
#include "platform/input/DrivingAxes.h"

namespace sr {

void DrivingButton::press() {
    if (run_->held || !interactable || !is_active_and_enabled()) return;
    run_->held = true;
    feed_axes();
    on_press.invoke();
}

void DrivingButton::release() {
    // Lets on_disable() call this whether or not the button is held, without a stray on_release.
    if (!run_->held) return;
    run_->held = false;
    feed_axes();
    on_release.invoke();
}

void DrivingButton::on_disable() {
    release();
}

void DrivingButton::feed_axes() {
    // The screen's share is everything held on it, inactive buttons included (they let go
    // when they are switched off).
    DrivingInput in;
    // Rebuilt from every button at each change, so letting go of one of two held throttle buttons
    // leaves the throttle at 1.
    for (DrivingButton* b : world().find_objects_of_type<DrivingButton>(true)) {
        if (!b->is_held()) continue;
        switch (b->control) {
            case Control::None:
                break;
            case Control::Throttle:
                in.throttle = 1;
                break;
            case Control::Brake:
                in.brake = 1;
                break;
            case Control::SteerLeft:
                // Steering and tilt are summed, so left and right held together cancel out.
                in.steer -= 1;
                break;
            case Control::SteerRight:
                in.steer += 1;
                break;
            case Control::TiltUp:
                in.tilt += 1;
                break;
            case Control::TiltDown:
                in.tilt -= 1;
                break;
            case Control::Handbrake:
                in.handbrake = true;
                break;
        }
    }
    world().service_or_add<DrivingAxes>().feed(DrivingFeed::Screen, in);
}

}  // namespace sr
