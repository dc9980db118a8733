/*
 * Scrolls by pixel deltas: dragging, coasting and the scrollbars all go through move_pixels(),
 * which converts them to the content's local units. Drags and coasting then call keep_inside(),
 * which corrects an overshoot and stops the velocity on that axis. Each late_update() coasts first
 * and syncs the scrollbars afterwards, so they show the position just reached. drag() has no
 * effect unless begin_drag() came before it.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace sr {

RectTransform* ScrollRect::viewport_rect() const {
    if (RectTransform* v = viewport.get()) return v;
    return get_component<RectTransform>();
}

Vec2 ScrollRect::content_position() const {
    RectTransform* c = content.get();
    return c ? c->anchored_position() : Vec2{};
}

void ScrollRect::set_content_position(Vec2 p) {
    if (RectTransform* c = content.get()) c->set_anchored_position(p);
}

Vec2 ScrollRect::normalized_position() const {
    RectTransform* c = content.get();
    RectTransform* v = viewport_rect();
    if (!c || !v) return {};
    Rect cr = c->screen_rect(), vr = v->screen_rect();
    auto axis = [](float c0, float cw, float v0, float vw) {
        float room = cw - vw;
        // Content 300 wide at -50 in a viewport 100 wide at 0 has 200 to travel and gives 50 / 200
        // = 0.25. Content that fits reads 0.
        return room > 0 ? (v0 - c0) / room : 0.0f;
    };
    return {axis(cr.x, cr.width, vr.x, vr.width), axis(cr.y, cr.height, vr.y, vr.height)};
}

void ScrollRect::set_normalized_position(Vec2 n) {
    RectTransform* c = content.get();
    RectTransform* v = viewport_rect();
    if (!c || !v) return;
    Rect cr = c->screen_rect(), vr = v->screen_rect();
    Vec2 delta;
    // The inverse of normalized_position(): finds where the edge belongs and moves by the
    // difference. An axis on which the content fits is left alone.
    if (cr.width > vr.width) delta.x = (vr.x - clamp01(n.x) * (cr.width - vr.width)) - cr.x;
    if (cr.height > vr.height) delta.y = (vr.y - clamp01(n.y) * (cr.height - vr.height)) - cr.y;
    move_pixels(delta);
}

void ScrollRect::move_pixels(Vec2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 k = c->parent_layout().scale;
    Vec2 p = c->anchored_position();
    // At 2 pixels per unit, a delta of 20 moves the content by 10 units. An axis with zero scale
    // cannot be converted and stays put.
    if (k.x != 0) p.x += delta.x / k.x;
    if (k.y != 0) p.y += delta.y / k.y;
    c->set_anchored_position(p);
}

void ScrollRect::keep_inside() {
    RectTransform* c = content.get();
    RectTransform* v = viewport_rect();
    if (!c || !v) return;
    Rect cr = c->screen_rect(), vr = v->screen_rect();
    // The content's edge may not come inside the viewport; short content sits at its start.
    auto correction = [](float c0, float cw, float v0, float vw) {
        // Must come first, as the edge tests below suppose content longer than the viewport.
        if (cw <= vw) return v0 - c0;
        if (c0 > v0) return v0 - c0;
        // Content 300 long at -250 ends at 50; in a viewport from 0 to 100 it is moved by 50.
        if (c0 + cw < v0 + vw) return (v0 + vw) - (c0 + cw);
        return 0.0f;
    };
    Vec2 d{horizontal ? correction(cr.x, cr.width, vr.x, vr.width) : 0.0f,
           vertical ? correction(cr.y, cr.height, vr.y, vr.height) : 0.0f};
    if (d.x != 0) run_->velocity.x = 0;
    if (d.y != 0) run_->velocity.y = 0;
    if (d.x != 0 || d.y != 0) move_pixels(d);
}

void ScrollRect::begin_drag() {
    run_->dragging = true;
    run_->velocity = {};
}

void ScrollRect::drag(Vec2 screen_delta, float dt) {
    if (!run_->dragging) return;
    Vec2 d{horizontal ? screen_delta.x : 0.0f, vertical ? screen_delta.y : 0.0f};
    move_pixels(d);
    keep_inside();
    if (dt > 0) {
        // The first 20 pixels over 0.02 s measure 1000 pixels per second, of which 500 is stored,
        // as begin_drag() cleared the velocity.
        Vec2 v = d * (1.0f / dt);
        // Smoothed, so one jerky frame does not decide the flick.
        run_->velocity = run_->velocity + (v - run_->velocity) * 0.5f;
    }
}

void ScrollRect::end_drag() {
    run_->dragging = false;
}

// Decides whether content or scrollbar leads by comparing both with what the last sync stored.
// Content that moved wins; a changed scrollbar moves it only if it stood still. On the first sync
// the scrollbars take the content's position.
void ScrollRect::sync_scrollbars() {
    Run& r = *run_;
    Vec2 n = normalized_position();
    bool content_moved = !r.synced || std::fabs(n.x - r.last_normalized.x) > 1e-5f ||
                         std::fabs(n.y - r.last_normalized.y) > 1e-5f;
    auto follow = [&](Scrollbar* bar, float& last, float& nv, bool horizontal_axis) {
        if (!bar) return;
        if (!content_moved && r.synced && bar->value() != last) {
            // Starts from n, and nv writes the new value back into it, so the vertical bar's turn
            // does not undo a move just made by the horizontal one.
            Vec2 want = n;
            (horizontal_axis ? want.x : want.y) = bar->value();
            set_normalized_position(want);
            nv = bar->value();
        } else {
            bar->set_value(nv);
        }
        RectTransform* c = content.get();
        RectTransform* v = viewport_rect();
        if (c && v) {
            Rect cr = c->screen_rect(), vr = v->screen_rect();
            float cl = horizontal_axis ? cr.width : cr.height,
                  vl = horizontal_axis ? vr.width : vr.height;
            bar->set_size(cl > 0 ? vl / cl : 1.0f);
        }
        // Read back because set_value() clamps: a position of 1.2 is stored as 1, and comparing
        // with 1.2 would look like a moved scrollbar.
        last = bar->value();
    };
    follow(horizontal_scrollbar.get(), r.last_h_value, n.x, true);
    follow(vertical_scrollbar.get(), r.last_v_value, n.y, false);
    // Measured again, or a move made by a scrollbar would count as the content's own at the next
    // sync.
    r.last_normalized = normalized_position();
    r.synced = true;
}

void ScrollRect::late_update() {
    Run& r = *run_;
    if (!r.dragging && inertia && (r.velocity.x != 0 || r.velocity.y != 0)) {
        float dt = world().time().unscaled_delta_time;
        // Raising the rate to dt makes the decay independent of frame rate: two half-second steps
        // slow it as much as one full second.
        r.velocity = r.velocity * std::pow(deceleration_rate, dt);
        // The decay alone only approaches zero, so coasting is cut off below 1 pixel per second.
        if (r.velocity.length() < 1) r.velocity = {};
        move_pixels(r.velocity * dt);
        keep_inside();
    }
    sync_scrollbars();
}

}  // namespace sr
