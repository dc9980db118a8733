#pragma once
// The touch-gesture package: recognises swipes of the first finger (or of a drag with mouse
// button 0 when no finger touches; Gesture::is_mouse tells which) and tells its subscribers when a
// swipe starts, on every frame it moves, and when it ends. A swipe starts once the pointer has
// moved `min_swipe_length` pixels from where it went down.
//
// Handlers may subscribe and unsubscribe (themselves or others) while being called.

#include <functional>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/Gesture.h"

namespace sr {

enum class SwipeEvent { Start, Swipe, End };

class SwipeGestures : public System {
  public:
    using Handler = std::function<void(const Gesture&)>;

    float min_swipe_length = 30;  // pixels
    // Up to this many degrees off an axis a swipe counts as that direction; beyond, Other.
    float direction_tolerance = 30;

    int order() const override { return static_cast<int>(SystemOrder::SwipeGestures); }
    void frame_begin() override;

    // The current world's package (added when missing).
    static SwipeGestures& instance();

    // Returns an id for unsubscribe().
    int subscribe(SwipeEvent event, Handler handler);
    void unsubscribe(int id);
    int subscriber_count(SwipeEvent event) const;

    // The direction class of a movement.
    static SwipeDirection classify(Vec2 movement, float min_length, float tolerance_degrees);

  private:
    struct Subscriber {
        int id;
        SwipeEvent event;
        Handler handler;
    };
    void raise(SwipeEvent event, const Gesture& g);

    std::vector<Subscriber> subscribers_;
    int next_id_ = 1;
    bool tracking_ = false;
    bool started_ = false;
    Gesture gesture_;
};

}  // namespace sr
