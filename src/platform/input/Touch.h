#pragma once
// One finger on the screen as it stands this frame. Positions are pixels from the screen's
// bottom-left corner, y up (as every screen point of the engine).

#include "platform/core/Math.h"

namespace sr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int finger_id = 0;
    Vec2 position;
    Vec2 start_position;   // where the finger went down
    Vec2 delta_position;   // movement since the last frame
    float delta_time = 0;  // real seconds since the touch last changed
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace sr
