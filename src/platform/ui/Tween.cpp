#include "platform/ui/Tween.h"

#include <cmath>

#include "platform/core/World.h"

namespace sr {

float Tween::shaped(float f) const {
    f = clamp01(f);
    auto ease_in = [&](float x) { return steeper_curves ? x * x * x * x : x * x; };
    auto ease_out = [&](float x) { return 1 - ease_in(1 - x); };
    switch (method) {
        case Method::Linear:
            break;
        case Method::EaseIn:
            f = ease_in(f);
            break;
        case Method::EaseOut:
            f = ease_out(f);
            break;
        case Method::EaseInOut:
            f = f < 0.5f ? 0.5f * ease_in(2 * f) : 0.5f + 0.5f * ease_out(2 * f - 1);
            break;
    }
    return curve.empty() ? f : curve.evaluate(f);
}

void Tween::play(bool forward) {
    run_->direction = forward ? 1.0f : -1.0f;
    if (is_active_and_enabled()) return;
    run_->played = true;  // read by on_enable, now or when the object becomes active
    set_enabled(true);
}

void Tween::reset_to_beginning() {
    run_->waited = 0;
    sample(run_->direction > 0 ? 0.0f : 1.0f);
}

void Tween::sample(float factor) {
    run_->factor = clamp01(factor);
    apply(shaped(run_->factor));
}

void Tween::on_enable() {
    Run& r = *run_;
    r.waited = 0;
    if (!r.played) {
        r.factor = 0;
        r.direction = 1;
    }
    r.played = false;
}

void Tween::on_disable() {
    run_->played = false;
}

void Tween::update() {
    Run& r = *run_;
    const TimeState& t = world().time();
    float dt = ignore_time_scale ? t.unscaled_delta_time : t.delta_time;
    if (r.waited < delay) {
        r.waited += dt;
        if (r.waited < delay) return;
        dt = r.waited - delay;  // only the part of this frame after the delay
    }
    float step = duration > 0 ? dt / duration : 1.0f;
    float f = r.factor + r.direction * step;
    bool arrived = false;
    switch (style) {
        case Style::Once:
            // Only the end it is heading for: a frame that advances by nothing (the frame
            // the delay ends in, a paused clock) is not an arrival at the start.
            if (r.direction > 0 ? f >= 1 : f <= 0) {
                f = clamp01(f);
                arrived = true;
            }
            break;
        case Style::Loop:
            f -= std::floor(f);
            break;
        case Style::PingPong:
            if (f > 1) {
                f = 2 - f;
                r.direction = -1;
            } else if (f < 0) {
                f = -f;
                r.direction = 1;
            }
            f = clamp01(f);
            break;
    }
    sample(f);
    if (arrived) {
        set_enabled(false);
        on_finished.invoke();
    }
}

}  // namespace sr
