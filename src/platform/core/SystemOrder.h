#pragma once
// The order in which the systems run within each phase of a frame (docs/frame-order.md), in
// one list: a system returns its entry from System::order(). Lower runs first; systems with
// the same entry run in the order they were added.

namespace sr {

enum class SystemOrder : int {
    Input = -100,          // this frame's keys, touches and axes
    SwipeGestures = -90,   // gestures read the input just turned over
    Ui = -80,              // clicks reach widgets after input and gestures
    Default = 0,           // physics, ads, URL opener, toasts
    CameraDirector = 100,  // cameras follow what everything else moved
};

}  // namespace sr
