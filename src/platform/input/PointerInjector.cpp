/*
 * Plays queued pointer gestures and key taps into Input, a few events per frame. The public calls
 * just append to a queue; frame_begin takes one gesture at a time and hands it to feed, whose
 * frame counter decides which events are due. It has to run before Input's own frame_begin, so
 * that the events count in the same frame.
 */
#include "platform/input/PointerInjector.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace sr {

namespace {
constexpr int kFinger = 0;  // one finger at a time, as gestures play one after another
}  // namespace

void PointerInjector::click(Vec2 p) {
    queue_.push_back({Kind::Click, p, p});
}

void PointerInjector::drag(Vec2 from, Vec2 to, double seconds) {
    queue_.push_back({Kind::Drag, from, to, std::max(0.0, seconds)});
}

void PointerInjector::touch(Vec2 from, Vec2 to, double seconds) {
    queue_.push_back({Kind::Touch, from, to, std::max(0.0, seconds)});
}

void PointerInjector::tap_key(Key key) {
    Gesture g{Kind::Key, {}, {}};
    g.key = key;
    queue_.push_back(g);
}

bool PointerInjector::feed(Gesture& g) {
    Input& in = world().service_or_add<Input>();
    const double now = world().time().unscaled_time;
    const int frame = g.frames++;
    if (frame == 0) g.started = now;
    switch (g.kind) {
        case Kind::Key:
            // The up waits one frame of its own; it has reached Input by the next frame.
            if (frame == 0) in.feed_key(g.key, true);
            if (frame == 1) in.feed_key(g.key, false);
            return frame == 1;
        case Kind::Click:
            if (frame == 0) {
                in.feed_mouse_move(g.from);
                in.feed_mouse_button(0, true);
            }
            if (frame == 1) in.feed_mouse_button(0, false);
            return frame == 1;
        case Kind::Drag:
        case Kind::Touch: {
            const bool finger = g.kind == Kind::Touch;
            if (frame == 0) {
                if (finger) {
                    in.feed_touch(kFinger, TouchPhase::Began, g.from);
                } else {
                    in.feed_mouse_move(g.from);
                    in.feed_mouse_button(0, true);
                }
                return false;
            }
            // The first step after the press ends a gesture of zero seconds at once, which also
            // avoids dividing by zero. Halfway through its seconds, a drag from x 100 to 200 is at
            // 150. The last move is fed before the release, so the button goes up at the end
            // point.
            double k = g.seconds <= 0 ? 1 : std::min(1.0, (now - g.started) / g.seconds);
            const float t = static_cast<float>(k);
            const Vec2 at{g.from.x + (g.to.x - g.from.x) * t, g.from.y + (g.to.y - g.from.y) * t};
            if (finger)
                in.feed_touch(kFinger, k < 1 ? TouchPhase::Moved : TouchPhase::Ended, at);
            else
                in.feed_mouse_move(at);
            if (k < 1) return false;
            if (!finger) in.feed_mouse_button(0, false);
            return true;
        }
    }
    return true;
}

void PointerInjector::frame_begin() {
    // At most one gesture starts per frame. The next one begins in the frame after the last event
    // of the one before.
    if (!current_ && !queue_.empty()) {
        current_ = queue_.front();
        queue_.pop_front();
    }
    if (current_ && feed(*current_)) current_.reset();
}

}  // namespace sr
