/*
 * Turns a queue of raw key, mouse and touch events into one steady picture per frame. The feed
 * calls append to the queue, and frame_begin drains it: it clears last frame's edges, applies or
 * defers the events, lets touch and mouse stand in for each other, ramps the axes, then feeds the
 * driving keys and calls the pointer handlers. The order matters, since the later steps read what
 * the earlier ones wrote. The static queries read that result from the current world's instance.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/device/Display.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/PointerHandler.h"

namespace sr {

namespace {
float move_towards(float v, float target, float step) {
    if (v < target) return std::min(v + step, target);
    return std::max(v - step, target);
}
bool ended(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}
}  // namespace

// --- feeding ------------------------------------------------------------------------------

void Input::feed_key(Key key, bool down) {
    // None and Count name no real key. Refusing them here lets frame_begin index the bitsets by
    // code unchecked, and keeps the bit for None clear.
    if (key == Key::None || key == Key::Count) return;
    queue_.push_back({EventKind::Key, static_cast<int>(key), down, {}, {}, 0});
}

void Input::feed_mouse_move(Vec2 position) {
    queue_.push_back({EventKind::MouseMove, 0, false, {}, position, 0});
}

void Input::feed_mouse_button(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) return;
    queue_.push_back({EventKind::MouseButton, button, down, {}, {}, 0});
}

void Input::feed_mouse_wheel(float delta) {
    queue_.push_back({EventKind::Wheel, 0, false, {}, {}, delta});
}

void Input::feed_touch(int finger_id, TouchPhase phase, Vec2 position) {
    queue_.push_back({EventKind::Touch, finger_id, false, phase, position, 0});
}

// --- the frame ----------------------------------------------------------------------------

void Input::frame_begin() {
    float dt = world().time().unscaled_delta_time;
    // Muting clears held_, so it is put back from the copy before events are applied. Otherwise a
    // key held through a muted frame would seem up: a repeated down would count as a new press,
    // and its release would be dropped.
    held_ = kept_held_;  // what a muted frame hid
    down_.reset();
    up_.reset();
    real_mouse_.delta = {};
    real_mouse_.wheel = 0;
    for (int b = 0; b < kMouseButtons; ++b)
        real_mouse_.buttons.down[b] = real_mouse_.buttons.up[b] = false;
    // A finished touch stays for the one frame that reports its Ended or Canceled phase and goes
    // here, before new events are read. The rest start the frame as Stationary until a move
    // arrives.
    std::erase_if(real_touches_, [](const Touch& t) { return ended(t.phase); });
    for (Touch& t : real_touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta_position = {};
        t.delta_time += dt;
    }

    // A key (button, finger) changes at most once a frame: an event that would undo this
    // frame's change waits for the next frame, and so does everything fed for it after it.
    std::vector<InputEvent> events;
    // The swap empties queue_ so that deferred events can be pushed back while this list is
    // walked. They then stand ahead of whatever is fed later, which keeps their order.
    events.swap(queue_);
    std::bitset<kKeys> deferred_keys;
    bool deferred_buttons[kMouseButtons] = {};
    std::vector<int> deferred_fingers;
    for (const InputEvent& e : events) {
        bool later = false;
        switch (e.kind) {
            case EventKind::Key: {
                auto k = static_cast<std::size_t>(e.code);
                // For a press, release and press fed in one gap, three frames take one event each.
                // Once an event for a key is put off, deferred_keys puts off the later ones too,
                // or they would overtake it. A down for a key already held, such as key repeat,
                // matches no branch and is dropped.
                if (deferred_keys[k] || (e.down ? up_[k] : down_[k])) {
                    deferred_keys[k] = true;
                    later = true;
                } else if (e.down && !held_[k]) {
                    held_[k] = down_[k] = true;
                } else if (!e.down && held_[k]) {
                    held_[k] = false;
                    up_[k] = true;
                }
                break;
            }
            case EventKind::MouseButton: {
                Buttons& b = real_mouse_.buttons;
                // Same rule as for keys, kept per button. Moves and wheel steps are not deferred,
                // so a release put off to the next frame is seen at the position the pointer has
                // reached by then.
                if (deferred_buttons[e.code] || (e.down ? b.up[e.code] : b.down[e.code])) {
                    deferred_buttons[e.code] = true;
                    later = true;
                } else if (e.down && !b.held[e.code]) {
                    b.held[e.code] = b.down[e.code] = true;
                } else if (!e.down && b.held[e.code]) {
                    b.held[e.code] = false;
                    b.up[e.code] = true;
                }
                break;
            }
            case EventKind::MouseMove:
                real_mouse_.delta = real_mouse_.delta + (e.position - real_mouse_.position);
                real_mouse_.position = e.position;
                break;
            case EventKind::Wheel:
                real_mouse_.wheel += e.amount;
                break;
            case EventKind::Touch:
                later = !apply(e, deferred_fingers);
                break;
        }
        if (later) queue_.push_back(e);
    }

    simulate(dt);
    update_axes(dt);
    // The copies are taken after simulate, so the unmuted queries see the first touch as mouse
    // button 0 too, and before the mute below wipes the public state.
    kept_held_ = held_;
    kept_down_ = down_;
    kept_mouse_ = mouse_;
    if (muted_) {
        held_.reset();
        down_.reset();
        up_.reset();
        // The pointer position survives the mute; buttons, movement and wheel do not. Forgetting
        // pressed_ means that a release after the mute is not delivered to an object pressed
        // before it.
        const Vec2 at = mouse_.position;
        mouse_ = {};
        mouse_.position = at;
        touches_.clear();
        horizontal_ = vertical_ = 0;
        pressed_.reset();
        return;
    }
    feed_driving();
    dispatch_pointer();
}

bool Input::unmuted_key_down(Key key) const {
    return key < Key::Count && kept_down_[static_cast<std::size_t>(key)];
}
bool Input::unmuted_key(Key key) const {
    return key < Key::Count && kept_held_[static_cast<std::size_t>(key)];
}
bool Input::unmuted_mouse_button(int button) const {
    return button >= 0 && button < kMouseButtons && kept_mouse_.buttons.held[button];
}

bool Input::apply(const InputEvent& e, std::vector<int>& deferred_fingers) {
    if (std::find(deferred_fingers.begin(), deferred_fingers.end(), e.code) !=
        deferred_fingers.end())
        return false;
    auto it = std::find_if(real_touches_.begin(), real_touches_.end(),
                           [&](const Touch& t) { return t.finger_id == e.code; });
    bool began_now = it != real_touches_.end() && it->phase == TouchPhase::Began;
    bool ended_now = it != real_touches_.end() && ended(it->phase);
    // Began has to be seen for a full frame, so a quick tap is Began in one frame and Ended in the
    // next. A new Began likewise waits for a finger that ended in this frame, whose Ended phase
    // would otherwise be lost.
    if ((e.phase != TouchPhase::Began && began_now) ||
        (e.phase == TouchPhase::Began && ended_now)) {
        deferred_fingers.push_back(e.code);
        return false;
    }
    apply_touch(e);
    return true;
}

void Input::apply_touch(const InputEvent& e) {
    auto it = std::find_if(real_touches_.begin(), real_touches_.end(),
                           [&](const Touch& t) { return t.finger_id == e.code; });
    // A move for an unknown finger starts a touch, while a lift for one is ignored below. A Began
    // for a known finger replaces its entry in place, so which touch comes first does not change.
    bool begins = e.phase == TouchPhase::Began || (it == real_touches_.end() && !ended(e.phase));
    if (begins) {
        touch_seen_ = true;
        Touch t;
        t.finger_id = e.code;
        t.position = t.start_position = e.position;
        t.phase = TouchPhase::Began;
        if (it != real_touches_.end())
            *it = t;
        else
            real_touches_.push_back(t);
        return;
    }
    if (it == real_touches_.end()) return;
    it->delta_position = it->delta_position + (e.position - it->position);
    it->position = e.position;
    // A move that arrives after the lift in the same frame updates the position but cannot turn
    // Ended back into Moved.
    if (ended(e.phase))
        it->phase = e.phase;
    else if (!ended(it->phase))
        it->phase = TouchPhase::Moved;
}

void Input::simulate(float dt) {
    // The first touch overwrites just the position, the delta and button 0; the wheel and the
    // other buttons stay real. A touch in its last frame gives up instead of held, which is why
    // ended touches are kept for a frame.
    mouse_ = real_mouse_;
    mouse_simulated_ = false;
    if (simulate_mouse_with_touches && !real_touches_.empty()) {
        const Touch& t = real_touches_.front();
        mouse_.position = t.position;
        mouse_.delta = t.delta_position;
        mouse_.buttons.held[0] = !ended(t.phase);
        mouse_.buttons.down[0] = t.phase == TouchPhase::Began;
        mouse_.buttons.up[0] = ended(t.phase);
        mouse_simulated_ = true;
    }

    touches_ = real_touches_;
    if (!simulate_touch_with_mouse || !real_touches_.empty()) {
        mouse_touch_ = false;
        return;
    }
    const Buttons& b = real_mouse_.buttons;
    Touch& t = mouse_touch_state_;
    if (b.down[0]) {
        mouse_touch_ = true;
        t = Touch{};
        t.finger_id = 0;
        t.position = t.start_position = real_mouse_.position;
        t.phase = TouchPhase::Began;
    } else if (mouse_touch_) {
        t.delta_position = real_mouse_.delta;
        t.position = real_mouse_.position;
        t.delta_time += dt;
        if (b.up[0] || !b.held[0]) {
            t.phase = TouchPhase::Ended;
            mouse_touch_ = false;
        } else {
            t.phase = real_mouse_.delta == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
    } else {
        return;
    }
    touches_.push_back(t);
}

void Input::update_axes(float dt) {
    auto raw = [&](Key plus, Key plus2, Key minus, Key minus2) {
        auto held = [&](Key k) { return held_[static_cast<std::size_t>(k)]; };
        return (held(plus) || held(plus2) ? 1.0f : 0.0f) -
               (held(minus) || held(minus2) ? 1.0f : 0.0f);
    };
    // Keys ramp the axes at 3 units a second and let them fall back just as fast; a
    // reversal starts from 0.
    auto smooth = [&](float& v, float target) {
        // With dt 0.1 the step is 0.3, so an axis takes a third of a second from 0 to 1. At 0.6
        // with the opposite key held, it drops to 0 and reaches -0.3 in the same frame.
        if (target != 0 && v != 0 && (target > 0) != (v > 0)) v = 0;
        v = move_towards(v, target, 3.0f * dt);
    };
    smooth(horizontal_, raw(Key::RightArrow, Key::D, Key::LeftArrow, Key::A));
    smooth(vertical_, raw(Key::UpArrow, Key::W, Key::DownArrow, Key::S));
}

void Input::feed_driving() {
    if (!keyboard_drives) return;
    auto held = [&](Key k) { return held_[static_cast<std::size_t>(k)]; };
    DrivingInput in;
    in.throttle = held(Key::UpArrow) || held(Key::W) ? 1.0f : 0.0f;
    in.brake = held(Key::DownArrow) || held(Key::S) ? 1.0f : 0.0f;
    in.steer = (held(Key::RightArrow) || held(Key::D) ? 1.0f : 0.0f) -
               (held(Key::LeftArrow) || held(Key::A) ? 1.0f : 0.0f);
    in.tilt = (held(Key::Q) ? 1.0f : 0.0f) - (held(Key::E) ? 1.0f : 0.0f);
    in.handbrake = held(Key::Space);
    world().service_or_add<DrivingAxes>().feed(DrivingFeed::Keyboard, in);
}

void Input::dispatch_pointer() {
    const Buttons& b = mouse_.buttons;
    if (!picker_) {
        pressed_.reset();
        return;
    }
    auto each_handler = [](GameObject* g, const char* what, void (PointerHandler::*fn)()) {
        if (!g) return;
        // The handlers are collected before the first call, because a handler may change the
        // component list being walked. Each is checked again just before its call, as an earlier
        // one may have removed or disabled it.
        std::vector<Ref<Component>> targets;
        for (auto& c : g->components())
            if (dynamic_cast<PointerHandler*>(c.get())) targets.emplace_back(c.get());
        for (auto& r : targets) {
            Component* c = r.get();
            if (!c || !c->is_active_and_enabled()) continue;
            guarded(c, what, [&] { (dynamic_cast<PointerHandler*>(c)->*fn)(); });
        }
    };
    // held is also set in the frame of the press, so down is tested first and the drag calls begin
    // one frame later. The pressed object is remembered, and drag and release go to it wherever
    // the pointer has moved.
    if (b.down[0]) {
        GameObject* g = nullptr;
        guarded(nullptr, "input picker", [&] { g = picker_(mouse_.position); });
        pressed_ = g;
        each_handler(g, "on_mouse_down", &PointerHandler::on_mouse_down);
    } else if (b.held[0]) {
        each_handler(pressed_.get(), "on_mouse_drag", &PointerHandler::on_mouse_drag);
    } else if (b.up[0]) {
        GameObject* g = pressed_.get();
        pressed_.reset();
        each_handler(g, "on_mouse_up", &PointerHandler::on_mouse_up);
        GameObject* over = nullptr;
        guarded(nullptr, "input picker", [&] { over = picker_(mouse_.position); });
        if (g && over == g)
            each_handler(g, "on_mouse_up_as_button", &PointerHandler::on_mouse_up_as_button);
    }
}

// --- queries ------------------------------------------------------------------------------

Input& Input::instance() {
    return World::current().service_or_add<Input>();
}

bool Input::key_down(Key key) {
    // The range test has to come first: indexing a bitset past its size is undefined. Key::None
    // passes it and reads false, since feed_key does not store that key.
    return key < Key::Count && instance().down_[static_cast<std::size_t>(key)];
}
bool Input::key(Key key) {
    return key < Key::Count && instance().held_[static_cast<std::size_t>(key)];
}
bool Input::key_up(Key key) {
    return key < Key::Count && instance().up_[static_cast<std::size_t>(key)];
}
bool Input::any_key_down() {
    return instance().down_.any();
}
bool Input::any_key() {
    return instance().held_.any();
}

bool Input::mouse_button_down(int button) {
    return button >= 0 && button < kMouseButtons && instance().mouse_.buttons.down[button];
}
bool Input::mouse_button(int button) {
    return button >= 0 && button < kMouseButtons && instance().mouse_.buttons.held[button];
}
bool Input::mouse_button_up(int button) {
    return button >= 0 && button < kMouseButtons && instance().mouse_.buttons.up[button];
}
Vec2 Input::mouse_position() {
    return instance().mouse_.position;
}
Vec2 Input::mouse_delta() {
    return instance().mouse_.delta;
}
float Input::mouse_wheel() {
    return instance().mouse_.wheel;
}
bool Input::mouse_simulated() {
    return instance().mouse_simulated_;
}

int Input::touch_count() {
    return static_cast<int>(instance().touches_.size());
}
const Touch& Input::touch(int index) {
    return sr::at(instance().touches_, index, "touches");
}
const std::vector<Touch>& Input::touches() {
    return instance().touches_;
}
bool Input::touch_seen() {
    return instance().touch_seen_;
}

const std::vector<Touch>& Input::real_touches() {
    return instance().real_touches_;
}

float Input::axis_value(std::string_view name, bool raw) const {
    // Mouse axes are this frame's movement, not smoothed, so raw makes no difference to them: 20
    // pixels at a sensitivity of 0.1 give 2.
    if (name == "Mouse X") return mouse_.delta.x * mouse_sensitivity;
    if (name == "Mouse Y") return mouse_.delta.y * mouse_sensitivity;
    if (name == "Mouse ScrollWheel") return mouse_.wheel;
    auto held = [&](Key k) { return held_[static_cast<std::size_t>(k)]; };
    if (name == "Horizontal") {
        if (!raw) return horizontal_;
        return (held(Key::RightArrow) || held(Key::D) ? 1.0f : 0.0f) -
               (held(Key::LeftArrow) || held(Key::A) ? 1.0f : 0.0f);
    }
    if (name == "Vertical") {
        if (!raw) return vertical_;
        return (held(Key::UpArrow) || held(Key::W) ? 1.0f : 0.0f) -
               (held(Key::DownArrow) || held(Key::S) ? 1.0f : 0.0f);
    }
    throw ContentFault("input axis \"" + std::string(name) + "\" is not set up");
}

float Input::axis(std::string_view name) {
    return instance().axis_value(name, false);
}
float Input::axis_raw(std::string_view name) {
    return instance().axis_value(name, true);
}
Vec2 Input::screen_size() {
    Display& d = World::current().service_or_add<Display>();
    return {static_cast<float>(d.width()), static_cast<float>(d.height())};
}

GameObject* Input::pick(Vec2 screen_point) {
    Input& in = instance();
    return in.picker_ ? in.picker_(screen_point) : nullptr;
}

}  // namespace sr
