#pragma once
// The noise stage of a virtual camera (a component on the same object): a smooth, endless
// wobble added to the camera's pose. The profile gives its size at gain 1; the amplitude gain
// scales how far it swings and the frequency gain how fast. Landings raise both for a moment.
// The wobble is a fixed sum of sines, so runs repeat exactly.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class CameraNoise : public Component {
  public:
    float amplitude_gain = 1;
    float frequency_gain = 1;
    Vec3 position_amplitude{0.02f, 0.02f, 0};     // units along the camera's own axes
    Vec3 rotation_amplitude{0.35f, 0.35f, 0.2f};  // degrees of pitch, yaw, roll
    float frequency = 1.2f;                       // Hz at frequency gain 1

    // Moves the wobble on by `dt` seconds (the virtual camera does this once a frame).
    void advance(float dt);
    // The offsets at the current point of the wobble.
    Vec3 position_offset() const;
    Vec3 rotation_offset() const;

  private:
    struct Run {
        double phase = 0;  // cycles at frequency 1
    };
    Vec3 wave(int first_axis, Vec3 amplitude) const;  // scaled by axis

    Fresh<Run> run_;
};

}  // namespace sr
