#pragma once
// Plays pointer gestures and key taps into the world's Input as the window's event pump
// would feed them: the script runner, autoplay and the menu explorer press buttons this way,
// so their clicks meet the same hit test, drag threshold and one-change-a-frame rule as a
// player's mouse. A gesture starts in the frame it is queued in (when queued before this
// system's frame_begin) and they play one after another.
//
// A click is the mouse button down over a point in one frame and up in the next; a drag
// goes down at its start, moves every frame along the straight line, and lets go at its end
// once its seconds (of unscaled time) have passed; a touch does the same with a finger.

#include <deque>
#include <optional>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/input/Key.h"

namespace sr {

class PointerInjector : public System {
  public:
    // Before Input turns this frame's events over.
    int order() const override { return -105; }
    void frame_begin() override;

    void click(Vec2 screen_point);
    void drag(Vec2 from, Vec2 to, double seconds);
    // A finger on the screen: down at `from`, moved to `to` over `seconds`, then lifted. It
    // counts as a touch as a player's finger would (the HUD shows its pedals for it).
    void touch(Vec2 from, Vec2 to, double seconds);
    // Down now, up in the next frame.
    void tap_key(Key key);

    // A gesture is queued or still being fed. It turns false in the frame that feeds the
    // last event, so a system after the UI (or anything in the next frame) that sees it false
    // sees the gesture's effect.
    bool busy() const { return !queue_.empty() || current_.has_value(); }

  private:
    enum class Kind { Click, Drag, Key, Touch };
    struct Gesture {
        Kind kind;
        Vec2 from, to;
        double seconds = 0;
        Key key = Key::None;
        double started = -1;
        int frames = 0;  // frames fed so far
    };
    // Feeds one frame of `g`; true once it has fed its last event.
    bool feed(Gesture& g);

    std::deque<Gesture> queue_;
    std::optional<Gesture> current_;
};

}  // namespace sr
