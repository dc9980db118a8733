/*
 * Answers what to draw, what lies under a point and which control a pointer works, all from the
 * same walk over the canvases. visit() hands out active objects, parents before children, with the
 * rectangle, rotation, fade and mask they inherit; a later element lies on top of an earlier one.
 * draw_list() turns the walk into screen items, while raycast() and hit_test() keep the last
 * element that catches the point. frame_begin() matches this frame's touches and mouse against the
 * pointers followed since earlier frames, moves and releases those first, and starts new presses
 * last.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/DrivingButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Shine.h"
#include "platform/ui/Text.h"

namespace sr {

namespace {

// Works on a copy of the parent's element, so what one child changes never reaches its siblings.
// For a root the frame is already set from its canvas.
void visit_object(GameObject& g, const UiSystem::Element& parent, bool root,
                  const std::function<void(const UiSystem::Element&)>& fn) {
    // An inactive object takes its whole subtree out of drawing and hit tests.
    if (!g.active_in_hierarchy()) return;
    UiSystem::Element e = parent;
    e.object = &g;
    if (!root) {
        const RectTransform* rt = g.get_component<RectTransform>();
        e.frame = RectTransform::place_in(g.transform(), rt, parent.frame);
        // Rectangles stay unrotated in layout space and only the placement collects turns, so
        // children are laid out as if nothing were turned. The turn is about the object's pivot,
        // or its middle without a RectTransform.
        if (float turn = g.transform().local_euler_angles().z; turn != 0) {
            Vec2 pv = rt ? rt->pivot : Vec2{0.5f, 0.5f};
            const Rect& r = e.frame.rect;
            e.placement =
                parent.placement.turned(turn, {r.x + r.width * pv.x, r.y + r.height * pv.y});
        }
    }
    for (CanvasGroup* cg : g.get_components<CanvasGroup>()) {
        if (!cg->enabled()) continue;
        // Fades multiply down the tree: 0.5 inside 0.5 gives 0.25. Once one group stops blocking,
        // nothing below it can block again.
        e.alpha *= clamp01(cg->alpha);
        e.blocks = e.blocks && cg->blocks_raycasts;
    }
    // Called before the mask is added: a mask clips its children, not the graphics on its own
    // object.
    fn(e);
    UiSystem::Element below = e;
    if (RectMask* m = g.get_component<RectMask>(); m && m->enabled()) {
        // Nested masks intersect in the inner mask's layout; exact unless they turn apart.
        below.clip = e.clipped ? e.clip.intersect(e.frame.rect) : e.frame.rect;
        below.clipped = true;
        // The clip rectangle is in the mask's layout, so the mask's placement travels with it; a
        // child may be turned differently.
        below.clip_placement = e.placement;
    }
    // By index: a callback may not add children, but be safe if it does.
    const auto& children = g.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i)
        visit_object(children[i]->game_object(), below, false, fn);
}

// One enabled component that catches is enough. A graphic that is no raycast target does not end
// the search, so a Button beside it still counts.
bool catches_pointer(const GameObject& g) {
    for (auto& c : g.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        if (detail::TypeMatch<Graphic>::test(*comp)) {
            if (static_cast<Graphic*>(comp)->raycast_target) return true;
        } else if (detail::TypeMatch<Button>::test(*comp) ||
                   detail::TypeMatch<DrivingButton>::test(*comp) ||
                   detail::TypeMatch<Scrollbar>::test(*comp) ||
                   detail::TypeMatch<ScrollRect>::test(*comp)) {
            return true;
        }
    }
    return false;
}

// Counter-clockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1).
Vec2 rotate(Vec2 v, float degrees) {
    float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}


}  // namespace

Vec2 UiSystem::Placement::to_screen(Vec2 p) const {
    return rotation == 0 ? p + offset : rotate(p, rotation) + offset;
}

// The inverse of to_screen(): the offset has to come off before the rotation is undone.
Vec2 UiSystem::Placement::to_layout(Vec2 p) const {
    return rotation == 0 ? p - offset : rotate(p - offset, -rotation);
}

UiSystem::Placement UiSystem::Placement::turned(float degrees, Vec2 pivot) const {
    // p -> R(a) (R(d) (p - c) + c) + t = R(a + d) p + R(a) (c - R(d) c) + t
    float total = std::remainder(rotation + degrees, 360.0f);  // -180 .. 180
    // The offset is chosen so that the pivot stays put. From no rotation and no offset, 90 degrees
    // about (10, 0) gives the offset (10, -10), and (10, 0) maps to (0, 10) + (10, -10) = (10, 0).
    return {total, rotate(pivot - rotate(pivot, degrees), rotation) + offset};
}

// The point is taken back into layout space twice, since the element and its mask can have
// different placements.
bool UiSystem::Element::contains(Vec2 p) const {
    if (!frame.rect.contains(placement.to_layout(p))) return false;
    return !clipped || clip.contains(clip_placement.to_layout(p));
}

UiSystem& UiSystem::instance() {
    return World::current().service_or_add<UiSystem>();
}

// Uses the world this system was added to, or else the current one; without a canvas registry, fn
// is not called.
void UiSystem::visit(const std::function<void(const Element&)>& fn) const {
    World* w = world_if_added();
    auto* reg = (w ? *w : World::current()).service<CanvasRegistry>();
    if (!reg) return;
    for (Canvas* c : reg->roots()) {
        Element root;
        root.frame = RectTransform::canvas_frame(*c);
        visit_object(c->game_object(), root, true, fn);
    }
}

// The walk goes from back to front, so the last match is the topmost. Elements in a group that
// does not block are passed over and leave the point to what lies behind them.
GameObject* UiSystem::raycast(Vec2 p) const {
    GameObject* top = nullptr;
    visit([&](const Element& e) {
        if (!e.blocks || !e.contains(p)) return;
        if (catches_pointer(*e.object)) top = e.object;
    });
    return top;
}

namespace {
// The nearest Button at or above the object decides. If it cannot be clicked the answer is null,
// and a Button further up is not tried.
Button* button_of(GameObject* g) {
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        if (Button* b = t->game_object().get_component<Button>())
            return b->can_click() ? b : nullptr;
    return nullptr;
}
}  // namespace

Button* UiSystem::hit_test(Vec2 p) const {
    return button_of(raycast(p));
}

// Tests all points in a single walk. The result has one entry per point in the same order, null
// where no clickable button is hit.
std::vector<Button*> UiSystem::hit_test(const std::vector<Vec2>& points) const {
    std::vector<GameObject*> top(points.size(), nullptr);
    visit([&](const Element& e) {
        if (!e.blocks) return;
        // -1 means not asked yet; after that it holds 0 or 1 for this element, whichever point
        // asks.
        int catches = -1;  // asked once, and only for an element under some point
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!e.contains(points[i])) continue;
            if (catches < 0) catches = catches_pointer(*e.object);
            if (!catches) return;
            top[i] = e.object;
        }
    });
    std::vector<Button*> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) out[i] = button_of(top[i]);
    return out;
}

std::vector<UiDrawItem> UiSystem::draw_list() const {
    std::vector<UiDrawItem> items;
    visit([&](const Element& e) {
        // Skips only this object's graphics; its children are still visited.
        if (e.frame.rect.empty()) return;
        const GameObject& g = *e.object;
        const Button* button = g.get_component<Button>();
        const Shine* shine = g.get_component<Shine>();
        for (auto& c : g.components()) {
            auto* gr = dynamic_cast<const Graphic*>(c.get());
            if (!gr || !gr->enabled()) continue;
            UiDrawItem item;
            item.object = &g;
            // The rect moved to where its pivot lands, turned there by the whole rotation.
            const RectTransform* rt = g.get_component<RectTransform>();
            Vec2 pv = rt ? rt->pivot : Vec2{0.5f, 0.5f};
            const Rect& r = e.frame.rect;
            Vec2 pivot{r.x + r.width * pv.x, r.y + r.height * pv.y};
            item.pivot = e.placement.to_screen(pivot);
            // Shifts the rectangle without turning it. With the rectangle (0, 0, 100, 20) and its
            // pivot (50, 10) landing at (70, 40), the item gets (20, 30, 100, 20), to be turned
            // about (70, 40).
            item.rect = {r.x + item.pivot.x - pivot.x, r.y + item.pivot.y - pivot.y, r.width,
                         r.height};
            item.rotation = e.placement.rotation;
            item.clipped = e.clipped;
            if (e.clipped) item.clip = e.clip_placement.screen_bounds(e.clip);
            item.scale = e.frame.scale;
            Color col = gr->color();
            if (auto* img = dynamic_cast<const Image*>(gr)) {
                item.image = img;
                // The tint reaches images on the button's own object; texts and child objects keep
                // their colours.
                if (button) {
                    Color t = button->tint();
                    col = {col.r * t.r, col.g * t.g, col.b * t.b, col.a * t.a};
                }
                if (shine && shine->sweeping()) item.shine = shine;
            } else if (auto* txt = dynamic_cast<const Text*>(gr)) {
                item.text = txt;
            } else {
                continue;
            }
            // The fade from the groups comes last and touches alpha alone.
            col.a *= e.alpha;
            item.color = col;
            items.push_back(item);
        }
    });
    return items;
}

// Clicks by name without a pointer: what covers the button does not matter, and clicks_ and
// last_clicked_ stay as they are. True means that click() accepted.
bool UiSystem::press_button(std::string_view object_name) {
    GameObject* g = World::current().find(object_name);
    if (!g) {
        log_warning("press: no active object named ", object_name);
        return false;
    }
    Button* b = g->get_component<Button>();
    if (!b) {
        log_warning("press: ", object_name, " has no button");
        return false;
    }
    if (!b->click()) {
        log_warning("press: button ", object_name, " cannot be clicked now");
        return false;
    }
    return true;
}

// --- the pointer --------------------------------------------------------------------------

void UiSystem::press(int id, Vec2 p) {
    Pointer ptr;
    ptr.id = id;
    ptr.press_position = ptr.position = p;
    ptr.seen = true;
    GameObject* g = raycast(p);
    // The first control on the way up claims the press even if it cannot act now, so a disabled
    // button does not pass the press to a control around it.
    bool control_found = false;
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->game_object();
        if (!control_found) {
            if (Button* b = o.get_component<Button>()) {
                control_found = true;
                if (b->can_click()) {
                    ptr.button = b;
                    b->set_pressed(true);
                }
            } else if (DrivingButton* d = o.get_component<DrivingButton>()) {
                control_found = true;
                if (CanvasGroup::allows_interaction(o)) {
                    d->press();
                    // Followed only if the control really took the press; release() then lets go
                    // of it.
                    if (d->is_held()) ptr.hold = d;
                }
            } else if (Scrollbar* s = o.get_component<Scrollbar>()) {
                control_found = true;
                if (s->interactable && s->is_active_and_enabled() &&
                    CanvasGroup::allows_interaction(o)) {
                    ptr.bar = s;
                    s->set_value(s->value_at(p));
                }
            }
        }
        // Looked for separately from the control and all the way up, so a drag that starts on a
        // button can still scroll the list around it. The innermost enabled one wins.
        if (!ptr.scroll)
            if (ScrollRect* sr = o.get_component<ScrollRect>(); sr && sr->is_active_and_enabled())
                ptr.scroll = sr;
    }
    // Stored even when nothing was hit. Otherwise frame_begin() would take the same finger for a
    // new press in the next frame and could press whatever it had slid onto.
    pointers_.push_back(ptr);
}

void UiSystem::move(Pointer& ptr, Vec2 p, float dt) {
    Vec2 delta = p - ptr.position;
    ptr.position = p;
    // A scrollbar takes all movement of its pointer, so neither a drag nor a button is considered.
    if (Scrollbar* s = ptr.bar.get()) {
        s->set_value(s->value_at(p));
        return;
    }
    ScrollRect* scroll = ptr.scroll.get();
    // Small movements stay a click. A held driving control never turns into a drag.
    if (!ptr.dragging && scroll && !ptr.hold &&
        (p - ptr.press_position).length() > drag_threshold) {
        ptr.dragging = true;
        scroll->begin_drag();
        if (Button* b = ptr.button.get()) b->set_pressed(false);
        // With the button forgotten, letting go at the end of the drag cannot click it.
        ptr.button.reset();
        // Makes up for the distance covered below the threshold: with a threshold of 10 and
        // positions 0, 6 and 14, this first step scrolls by 14, not 8.
        delta = p - ptr.press_position;
    }
    if (ptr.dragging && scroll) scroll->drag(delta, dt);
    // Sliding off the button shows it released, and sliding back presses it again, as the pointer
    // keeps the button.
    if (Button* b = ptr.button.get()) b->set_pressed(hit_test(p) == b);
}

// Ends whatever the pointer was doing. With click false the controls are let go but no click can
// follow, as for a pointer that vanished.
void UiSystem::release(Pointer& ptr, bool click) {
    if (ScrollRect* s = ptr.scroll.get(); s && ptr.dragging) s->end_drag();
    if (DrivingButton* d = ptr.hold.get()) d->release();
    if (Button* b = ptr.button.get()) {
        b->set_pressed(false);
        // A click needs the same button still on top at the last position, and click() itself may
        // refuse; only accepted clicks are counted.
        if (click && hit_test(ptr.position) == b && b->click()) {
            ++clicks_;
            last_clicked_ = b;
        }
    }
}

void UiSystem::frame_begin() {
    if (!world().service<Input>()) return;  // nothing feeds pointers in this world
    // Runs before input is read, so input it changes counts in this same frame.
    if (before_pointers) before_pointers();
    // Unscaled, so dragging goes on while game time is slowed or paused.
    float dt = world().time().unscaled_delta_time;

    struct Sample {
        int id;
        Vec2 position;
        bool down, up;
    };
    std::vector<Sample> samples;
    for (const Touch& t : Input::real_touches())
        samples.push_back({t.finger_id, t.position, t.phase == TouchPhase::Began,
                           t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled});
    // The mouse joins as pointer -1, only while its button 0 is in use and the mouse is not
    // reported as simulated.
    if (!Input::mouse_simulated() &&
        (Input::mouse_button(0) || Input::mouse_button_down(0) || Input::mouse_button_up(0)))
        samples.push_back(
            {-1, Input::mouse_position(), Input::mouse_button_down(0), Input::mouse_button_up(0)});

    for (Pointer& p : pointers_) p.seen = false;
    // New presses wait until the known pointers have moved or ended, so they meet controls that
    // are already let go.
    std::vector<Sample> presses;
    for (const Sample& s : samples) {
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [&](const Pointer& p) { return p.id == s.id; });
        // An id not followed yet counts as a press even without a down event.
        if (s.down || it == pointers_.end()) {
            if (it != pointers_.end()) {
                // A new press on a pointer we still follow: the old one ended unseen.
                Pointer old = *it;
                pointers_.erase(it);
                release(old, false);
            }
            if (!s.up) presses.push_back(s);
            continue;
        }
        it->seen = true;
        // Moves first even when the pointer ends in this frame, so release() tests the click at
        // the final position.
        move(*it, s.position, dt);
        if (s.up) {
            // release() gets a copy, and the pointer is off the list before any control is told.
            Pointer done = *it;
            pointers_.erase(std::find_if(pointers_.begin(), pointers_.end(),
                                         [&](const Pointer& p) { return p.id == s.id; }));
            release(done, true);
        }
    }
    // Pointers that vanished without an end, and held controls that were switched off.
    for (std::size_t i = 0; i < pointers_.size();) {
        Pointer& p = pointers_[i];
        bool gone = !p.seen && std::none_of(presses.begin(), presses.end(),
                                            [&](const Sample& s) { return s.id == p.id; });
        if (gone) {
            Pointer old = p;
            // The next pointer slides into this index, hence no ++i on this path.
            pointers_.erase(pointers_.begin() + static_cast<long>(i));
            release(old, false);
            continue;
        }
        // Forgetting the control keeps release() from letting go of it a second time, and lets the
        // pointer start a drag.
        if (p.hold && !p.hold->is_held()) p.hold.reset();
        ++i;
    }
    for (const Sample& s : presses) press(s.id, s.position);
}

// The smallest upright rectangle around the four turned corners. (0, 0, 10, 4) turned by 90
// degrees about the origin gives (-4, 0, 4, 10).
Rect UiSystem::Placement::screen_bounds(const Rect& r) const {
    const Placement& pl = *this;
    if (pl.rotation == 0) return {r.x + pl.offset.x, r.y + pl.offset.y, r.width, r.height};
    Vec2 c[4] = {pl.to_screen({r.x, r.y}), pl.to_screen({r.x_max(), r.y}),
                 pl.to_screen({r.x, r.y_max()}), pl.to_screen({r.x_max(), r.y_max()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace sr
