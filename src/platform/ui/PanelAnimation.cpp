/*
 * Moves a progress value towards 0 or 1 and has apply() turn it, through the curve, into scale,
 * alpha or both. set_open() normally just records the direction and update() does the stepping, so
 * a panel reversed midway carries on from where it stands. toggle() and set_open() set the state
 * up themselves, so they may be called before awake().
 */
#include "platform/ui/PanelAnimation.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"

namespace sr {

void PanelAnimation::ensure_ready() {
    Run& r = *run_;
    if (r.ready) return;
    r.ready = true;
    r.open = start_open;
    r.progress = start_open ? 1.0f : 0.0f;
    Vec3 s = transform().local_scale();
    // Read before apply() overwrites the local scale. A zero scale would keep the panel invisible
    // even when open, so one is used instead.
    r.open_scale = s == Vec3::zero() ? Vec3::one() : s;
    apply();
}

void PanelAnimation::awake() {
    ensure_ready();
}

void PanelAnimation::toggle() {
    ensure_ready();
    set_open(!run_->open);
}

void PanelAnimation::set_open(bool open, bool at_once) {
    ensure_ready();
    run_->open = open;
    if (at_once || duration <= 0) {
        run_->progress = open ? 1.0f : 0.0f;
        apply();
    }
}

bool PanelAnimation::is_open() const {
    // Before setup, start_open is the answer, as ensure_ready() will adopt it.
    return run_->ready ? run_->open : start_open;
}

float PanelAnimation::progress() const {
    return run_->ready ? run_->progress : (start_open ? 1.0f : 0.0f);
}

bool PanelAnimation::is_animating() const {
    return run_->ready && run_->progress != (run_->open ? 1.0f : 0.0f);
}

void PanelAnimation::update() {
    Run& r = *run_;
    float target = r.open ? 1.0f : 0.0f;
    if (r.progress == target) return;
    float step = duration > 0 ? world().time().unscaled_delta_time / duration : 1.0f;
    // A 0.03 s frame at duration 0.3 moves progress by 0.1. The clamping lands exactly on the
    // target, which the equality tests here and in is_animating() depend on.
    r.progress = r.open ? std::min(1.0f, r.progress + step) : std::max(0.0f, r.progress - step);
    apply();
}

void PanelAnimation::apply() {
    const Run& r = *run_;
    float e = curve.evaluate(r.progress);
    if (style == Style::Scale || style == Style::ScaleAndFade)
        transform().set_local_scale(r.open_scale * e);
    if (style == Style::Fade || style == Style::ScaleAndFade) {
        CanvasGroup* g = get_component<CanvasGroup>();
        if (!g) g = &game_object().add_component<CanvasGroup>();
        g->alpha = clamp01(e);
        // The pointer is blocked until the fade-out has finished, but buttons below lock as soon
        // as closing starts.
        g->blocks_raycasts = r.progress > 0;
        g->interactable = r.open;
    }
}

void PanelAnimation::bind(OperationTable<PanelAnimation>& ops) {
    ops.add("Toggle", &PanelAnimation::toggle);
    ops.add("Play", &PanelAnimation::play);
    ops.add("Open", &PanelAnimation::open);
    ops.add("Close", &PanelAnimation::close);
}

}  // namespace sr
