#pragma once
// A swipe as the gesture package reports it: where it started, where the pointer is now,
// and the direction class of the whole movement.

#include "platform/core/Math.h"

namespace sr {

enum class SwipeDirection { None, Left, Right, Up, Down, Other };

struct Gesture {
    int finger_id = 0;  // -1 for the mouse
    bool is_mouse = false;
    Vec2 start_position;
    Vec2 position;
    Vec2 delta_position;    // movement since the last frame
    float action_time = 0;  // real seconds since the pointer went down
    SwipeDirection swipe = SwipeDirection::None;

    Vec2 swipe_vector() const { return position - start_position; }
    float swipe_length() const { return swipe_vector().length(); }
    SwipeDirection swipe_direction() const { return swipe; }
};

}  // namespace sr
