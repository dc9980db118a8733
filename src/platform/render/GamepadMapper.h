#pragma once
// Game controllers as the player's third source of driving input, kept free of SDL so it can
// be driven by a synthetic event stream: triggers are throttle and brake, the left stick
// steers (x) and tilts (y: pushed forward, nose down), the d-pad steers too, X is the
// handbrake. A confirms
// (Return), B is back (Escape), Start pauses (P), Y resets (R). Several pads may be
// connected; their inputs combine like the other feeds, and a pad that goes away lets go of
// everything it held.

#include <map>

#include "platform/input/DrivingAxes.h"
#include "platform/input/Key.h"

namespace sr {

class Input;

// In the order of SDL's game-controller enums (the window casts them across).
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

class GamepadMapper {
  public:
    float dead_zone = 0.15f;  // stick travel ignored around the centre

    // `value` in -1..1 for sticks (y down positive, as SDL), 0..1 for triggers.
    void axis(int pad, GamepadAxis axis, float value);
    void button(int pad, GamepadButton button, bool down, Input& input);
    void removed(int pad, Input& input);
    int pad_count() const { return static_cast<int>(pads_.size()); }

    // What the connected pads hold together.
    DrivingInput driving() const;

    // The key a button stands for (Key::None for one that drives or does nothing).
    static Key key_for(GamepadButton button);

  private:
    struct Pad {
        float axes[static_cast<int>(GamepadAxis::Count)] = {};
        bool buttons[static_cast<int>(GamepadButton::Count)] = {};
    };
    float stick(float v) const;
    std::map<int, Pad> pads_;
};

}  // namespace sr
