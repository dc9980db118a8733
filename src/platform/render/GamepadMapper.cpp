/*
 * Keeps the last known axes and buttons of each pad and turns them into two outputs. Buttons with
 * a key are fed to Input as they change, while driving() reads the stored state afresh on each
 * call and merges all pads. A pad gets its entry with its first valid event and loses it in
 * removed().
 */
#include "platform/render/GamepadMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"

namespace sr {

float GamepadMapper::stick(float v) const {
    float a = std::fabs(v);
    // With a dead zone of 0.15, a stick at -0.575 gives 0.425 / 0.85 = 0.5, and copysign makes it
    // -0.5.
    if (a <= dead_zone) return 0;
    // Rescaled so the value leaves the dead zone at 0 and still reaches 1.
    return std::copysign(std::min(1.0f, (a - dead_zone) / (1 - dead_zone)), v);
}

void GamepadMapper::axis(int pad, GamepadAxis axis, float value) {
    if (axis == GamepadAxis::Count) return;
    pads_[pad].axes[static_cast<int>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

Key GamepadMapper::key_for(GamepadButton b) {
    switch (b) {
        case GamepadButton::A:
            return Key::Return;
        case GamepadButton::B:
            return Key::Escape;
        case GamepadButton::Start:
            return Key::P;
        case GamepadButton::Y:
            return Key::R;
        case GamepadButton::Back:
            return Key::Backspace;
        // Up and down move a menu's focus as the arrow keys do (in a level: throttle, brake).
        case GamepadButton::DpadUp:
            return Key::UpArrow;
        case GamepadButton::DpadDown:
            return Key::DownArrow;
        default:
            return Key::None;
    }
}

void GamepadMapper::button(int pad, GamepadButton b, bool down, Input& input) {
    if (b == GamepadButton::Count) return;
    bool& held = pads_[pad].buttons[static_cast<int>(b)];
    // A repeated state stops here, so Input hears one key event per press or release.
    if (held == down) return;
    held = down;
    if (Key k = key_for(b); k != Key::None) input.feed_key(k, down);
}

void GamepadMapper::removed(int pad, Input& input) {
    auto it = pads_.find(pad);
    if (it == pads_.end()) return;
    // Keys still held are released before the entry goes, as no later button event would do it;
    // driving() drops the pad's axes by itself.
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
        if (it->second.buttons[b]) {
            if (Key k = key_for(static_cast<GamepadButton>(b)); k != Key::None)
                input.feed_key(k, false);
        }
    pads_.erase(it);
}

DrivingInput GamepadMapper::driving() const {
    DrivingInput out;
    for (const auto& entry : pads_) {
        const auto& p = entry.second;  // a lambda may not capture a structured binding in clang 14
        auto ax = [&](GamepadAxis a) { return p.axes[static_cast<int>(a)]; };
        auto bt = [&](GamepadButton b) { return p.buttons[static_cast<int>(b)]; };
        out.throttle =
            std::max(out.throttle, std::clamp(ax(GamepadAxis::TriggerRight), 0.0f, 1.0f));
        out.brake = std::max(out.brake, std::clamp(ax(GamepadAxis::TriggerLeft), 0.0f, 1.0f));
        float steer = stick(ax(GamepadAxis::LeftX));
        if (bt(GamepadButton::DpadLeft)) steer -= 1;
        if (bt(GamepadButton::DpadRight)) steer += 1;
        // Steering adds up across pads and is clamped after the loop: 0.5 and -1 give -0.5,
        // whereas the pedals take the strongest pad.
        out.steer += steer;
        // SDL reads a stick pushed forward as negative; forward is nose down (+1).
        out.tilt -= stick(ax(GamepadAxis::LeftY));
        out.handbrake = out.handbrake || bt(GamepadButton::X);
    }
    out.steer = std::clamp(out.steer, -1.0f, 1.0f);
    out.tilt = std::clamp(out.tilt, -1.0f, 1.0f);
    return out;
}

}  // namespace sr
