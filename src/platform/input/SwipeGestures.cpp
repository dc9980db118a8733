/*
 * Follows one pointer from press to release and reports its path as Start, Swipe and End events.
 * Each frame picks the first real touch or else the mouse, drops a gesture whose pointer has
 * vanished, then updates gesture_ and raises what is due. tracking_ means a press was seen;
 * started_ means Start was raised, and End is raised only after that.
 */
#include "platform/input/SwipeGestures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ContentFault.h"
#include "platform/input/Input.h"

namespace sr {

SwipeGestures& SwipeGestures::instance() {
    return World::current().service_or_add<SwipeGestures>();
}

int SwipeGestures::subscribe(SwipeEvent event, Handler handler) {
    // Ids count up and are not reused, so an id remembered by raise() can't match a later
    // subscriber.
    int id = next_id_++;
    subscribers_.push_back({id, event, std::move(handler)});
    return id;
}

void SwipeGestures::unsubscribe(int id) {
    std::erase_if(subscribers_, [&](const Subscriber& s) { return s.id == id; });
}

int SwipeGestures::subscriber_count(SwipeEvent event) const {
    return static_cast<int>(std::count_if(subscribers_.begin(), subscribers_.end(),
                                          [&](const Subscriber& s) { return s.event == event; }));
}

SwipeDirection SwipeGestures::classify(Vec2 movement, float min_length, float tolerance_degrees) {
    float length = movement.length();
    // The zero test matters when min_length is 0: a pointer that hasn't moved has no direction.
    if (length < min_length || length == 0) return SwipeDirection::None;
    float angle = std::atan2(movement.y, movement.x) * kRad2Deg;  // 0 = right, 90 = up
    auto near = [&](float target) {
        // remainder() wraps the difference into -180..180. An angle of -170 against 180 differs by
        // -350, which wraps to 10, so it counts as Left.
        float d = std::fabs(std::remainder(angle - target, 360.0f));
        return d <= tolerance_degrees;
    };
    if (near(0)) return SwipeDirection::Right;
    if (near(180)) return SwipeDirection::Left;
    if (near(90)) return SwipeDirection::Up;
    if (near(-90)) return SwipeDirection::Down;
    return SwipeDirection::Other;
}

void SwipeGestures::raise(SwipeEvent event, const Gesture& g) {
    // Ids first: a handler may change the list; one that was removed meanwhile is skipped.
    std::vector<int> ids;
    for (const Subscriber& s : subscribers_)
        if (s.event == event) ids.push_back(s.id);
    for (int id : ids) {
        // Searched again for each id, since an earlier handler may have moved or erased entries.
        // Subscribers added during this call wait for the next event.
        auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                               [&](const Subscriber& s) { return s.id == id; });
        if (it == subscribers_.end()) continue;
        Handler h = it->handler;  // the handler may unsubscribe itself while it runs
        guarded(nullptr, "swipe handler", [&] { h(g); });
    }
}

void SwipeGestures::frame_begin() {
    if (!world().service<Input>()) return;  // nothing feeds pointers in this world
    float dt = world().time().unscaled_delta_time;
    // The pointer this frame: the first finger, else mouse button 0.
    bool has = false, down = false, held = false, up = false, mouse = false;
    int finger = -1;
    Vec2 pos, delta;
    const auto& touches = Input::real_touches();
    if (!touches.empty()) {
        const Touch& t = touches.front();
        has = true;
        finger = t.finger_id;
        pos = t.position;
        delta = t.delta_position;
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        held = !down && !up;
    } else if (!Input::mouse_simulated() &&
               (Input::mouse_button(0) || Input::mouse_button_down(0) ||
                Input::mouse_button_up(0))) {
        has = true;
        mouse = true;
        pos = Input::mouse_position();
        delta = Input::mouse_delta();
        down = Input::mouse_button_down(0);
        up = Input::mouse_button_up(0);
        held = !down && !up;
    }

    // This doesn't return: a new finger that began this frame is picked up below, while one
    // already held is ignored until its next press.
    if (tracking_ &&
        (!has || (mouse != gesture_.is_mouse) || (!mouse && finger != gesture_.finger_id))) {
        // The pointer we followed is gone without an end (another finger took over).
        if (started_) raise(SwipeEvent::End, gesture_);
        tracking_ = started_ = false;
    }
    if (!has) return;

    if (down) {
        tracking_ = true;
        started_ = false;
        gesture_ = Gesture{};
        gesture_.finger_id = finger;
        gesture_.is_mouse = mouse;
        gesture_.start_position = gesture_.position = pos;
        return;
    }
    if (!tracking_) return;
    gesture_.position = pos;
    gesture_.delta_position = delta;
    gesture_.action_time += dt;
    // Classified from the swipe vector, not this frame's delta, so one jittery frame doesn't
    // decide the direction.
    gesture_.swipe = classify(gesture_.swipe_vector(), min_swipe_length, direction_tolerance);
    if (held) {
        if (!started_ && gesture_.swipe_length() >= min_swipe_length) {
            started_ = true;
            raise(SwipeEvent::Start, gesture_);
        }
        if (started_ && delta != Vec2{}) raise(SwipeEvent::Swipe, gesture_);
    } else if (up) {
        // A quick flick may reach the length only on release: 20 pixels while held and 35 at the
        // end gives Start, then End, with no Swipe.
        if (!started_ && gesture_.swipe_length() >= min_swipe_length) {
            started_ = true;
            raise(SwipeEvent::Start, gesture_);
        }
        if (started_) raise(SwipeEvent::End, gesture_);
        tracking_ = started_ = false;
    }
}

}  // namespace sr
