#pragma once
// The sky and atmosphere of the running level, headless state the window draws: a gradient
// from the zenith to the horizon (and below it the ground haze), the fog that fades the
// distance into the horizon colour, and the ambient light. With `use_camera_background`
// (the default until a level sets a sky) the zenith is each camera's background colour.

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace sr {

class SkySettings : public Service {
  public:
    bool use_camera_background = true;
    Color zenith{0.26f, 0.46f, 0.78f, 1};
    Color horizon{0.78f, 0.86f, 0.94f, 1};
    Color ground{0.45f, 0.5f, 0.52f, 1};
    Color ambient{0.38f, 0.4f, 0.45f, 1};
    bool fog = true;
    float fog_start = 0;  // metres; 0: a third of the draw distance
    float fog_end = 0;    // metres; 0: the draw distance

    // The current world's (added when missing).
    static SkySettings& instance();
    void set_sky(Color zenith_color, Color horizon_color) {
        zenith = zenith_color;
        horizon = horizon_color;
        use_camera_background = false;
    }
};

}  // namespace sr
