#pragma once
// The input of one world. The window's event pump (and the script runner, and tests) feed
// key, mouse and touch events at any time; frame_begin turns the events fed since the last
// frame into this frame's state, which game code reads through the static queries
// (Input::key_down(Key::K) reads the current world's Input).
//
// Screen points are pixels from the bottom-left corner of the game view, y up; the view's
// size is the Display's (platform/device), which the window keeps up to date.
// A key (button, finger) changes at most once a frame: one pressed and let go between two
// frames is seen down in one frame and up in the next, so no press is lost. Escape is the
// back key.
//
// Every frame the held arrow keys / WASD (throttle, brake, steer), Space (handbrake) and
// Q / E (tilt nose up / down) are fed to DrivingAxes as the keyboard's share.

#include <bitset>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"

namespace sr {

class GameObject;

class Input : public System {
  public:
    // The object under a screen point (null for none).
    using Picker = std::function<GameObject*(Vec2 screen_point)>;
    static constexpr int kMouseButtons = 3;

    // The first touch also acts as mouse button 0 (phones have no mouse).
    bool simulate_mouse_with_touches = true;
    // Mouse button 0 also acts as finger 0 while no finger touches (desktop window).
    bool simulate_touch_with_mouse = false;
    bool keyboard_drives = true;
    float mouse_sensitivity = 0.1f;  // "Mouse X" / "Mouse Y" units per pixel moved

    int order() const override { return static_cast<int>(SystemOrder::Input); }
    void frame_begin() override;

    // --- feeding ----------------------------------------------------------------------
    void feed_key(Key key, bool down);
    void feed_mouse_move(Vec2 position);
    void feed_mouse_button(int button, bool down);
    void feed_mouse_wheel(float delta);
    void feed_touch(int finger_id, TouchPhase phase, Vec2 position);
    void set_picker(Picker picker) { picker_ = std::move(picker); }

    // Muted, the game sees no keys, buttons, touches or pointer (a replay being watched must
    // not be driven or clicked); what was fed still reaches the unmuted_ queries below.
    void set_muted(bool on) { muted_ = on; }
    bool muted() const { return muted_; }
    bool unmuted_key_down(Key key) const;
    bool unmuted_key(Key key) const;
    bool unmuted_mouse_button(int button) const;
    Vec2 unmuted_mouse_delta() const { return kept_mouse_.delta; }
    float unmuted_mouse_wheel() const { return kept_mouse_.wheel; }

    // --- queries on the current world's input ------------------------------------------
    static Input& instance();       // added to the current world when missing
    static bool key_down(Key key);  // went down this frame
    static bool key(Key key);       // held
    static bool key_up(Key key);    // went up this frame
    static bool any_key_down();
    static bool any_key();
    static bool mouse_button_down(int button);
    static bool mouse_button(int button);
    static bool mouse_button_up(int button);
    static Vec2 mouse_position();
    static Vec2 mouse_delta();
    static float mouse_wheel();
    // The mouse state of this frame comes from the first touch.
    static bool mouse_simulated();
    static int touch_count();
    static const Touch& touch(int index);  // content fault outside 0..touch_count()-1
    static const std::vector<Touch>& touches();
    // The touches fed as touches (without the one the mouse stands in for).
    static const std::vector<Touch>& real_touches();
    // A finger has touched the screen since this world began (the mouse standing in for one
    // does not count): the player plays by touch.
    static bool touch_seen();
    // "Mouse X", "Mouse Y" (pointer movement this frame, touches included), "Mouse
    // ScrollWheel", "Horizontal", "Vertical" (arrows / WASD, smoothed). Any other name is a
    // content fault.
    static float axis(std::string_view name);
    static float axis_raw(std::string_view name);
    // The game view's size in pixels (the current world's Display).
    static Vec2 screen_size();
    static GameObject* pick(Vec2 screen_point);

  private:
    enum class EventKind { Key, MouseMove, MouseButton, Wheel, Touch };
    struct InputEvent {
        EventKind kind;
        int code = 0;  // key, button or finger
        bool down = false;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position;
        float amount = 0;
    };
    struct Buttons {
        bool held[kMouseButtons] = {};
        bool down[kMouseButtons] = {};
        bool up[kMouseButtons] = {};
    };
    struct Mouse {
        Vec2 position;
        Vec2 delta;
        float wheel = 0;
        Buttons buttons;
    };
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

    bool apply(const InputEvent& e, std::vector<int>& deferred_fingers);
    void apply_touch(const InputEvent& e);
    void simulate(float dt);
    void update_axes(float dt);
    void feed_driving();
    void dispatch_pointer();
    float axis_value(std::string_view name, bool raw) const;

    std::vector<InputEvent> queue_;
    std::bitset<kKeys> held_, down_, up_;
    Mouse real_mouse_;
    Mouse mouse_;  // what queries see: the real mouse, or the first touch standing in
    bool mouse_simulated_ = false;
    std::vector<Touch> real_touches_;
    std::vector<Touch> touches_;  // real ones, plus finger 0 standing in for the mouse
    bool mouse_touch_ = false;    // finger 0 of the mouse is down
    bool touch_seen_ = false;
    Touch mouse_touch_state_;
    float horizontal_ = 0, vertical_ = 0;
    Picker picker_;
    Ref<GameObject> pressed_;
    bool muted_ = false;
    std::bitset<kKeys> kept_held_, kept_down_;  // this frame's keys, muted or not
    Mouse kept_mouse_;
};

}  // namespace sr
