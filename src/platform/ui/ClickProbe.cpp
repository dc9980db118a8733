/*
 * Works out whether a real pointer click could press a button, and where to aim, or says in words
 * why not. The constructor copies the UI elements in drawing-walk order and indexes them by
 * object. aim on an object checks its state, asks visibility_fault for a visible point, then
 * raycasts there to see what catches the click. aim by name and clickable build on that
 * single-object check. The copy is taken once while raycasts ask the live UI, so a probe is meant
 * for the layout it was built on.
 */
#include "platform/ui/ClickProbe.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/Display.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace sr {

namespace {

constexpr float kClear = 0.01f;  // alpha at or below which nothing shows

std::string quoted(const GameObject& g) {
    return "\"" + ClickProbe::path(g) + "\"";
}

std::string describe_rect(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f) %.0f x %.0f", r.x, r.y, r.width, r.height);
    return buf;
}

// Starts at the object itself and climbs, so a label inside a button resolves to that button. A
// null object gives null.
Button* enclosing_button(GameObject* g) {
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        if (Button* b = t->game_object().get_component<Button>()) return b;
    return nullptr;
}

}  // namespace

ClickProbe::ClickProbe(World& world)
    : world_(world), ui_(world.service_or_add<UiSystem>()) {
    Display& d = world.service_or_add<Display>();
    screen_ = {static_cast<float>(d.width()), static_cast<float>(d.height())};
    ui_.visit([&](const UiSystem::Element& e) {
        index_[e.object] = elements_.size();
        elements_.push_back(e);
    });
}

std::string ClickProbe::path(const GameObject& g) {
    std::string out = g.name();
    for (const Transform* t = g.transform().parent(); t; t = t->parent())
        out = t->game_object().name() + "/" + out;
    return out;
}

// Maps a point of the 1280 x 720 reference, centred and scaled to fit. On a 720 x 1280 screen k is
// 0.5625, the picture is 405 high with 437.5 above it, and (640, 360) lands on (360, 640).
Vec2 ClickProbe::reference_to_screen(Vec2 p) const {
    const float k = std::min(screen_.x / 1280.0f, screen_.y / 720.0f);
    return {(screen_.x - 1280.0f * k) * 0.5f + p.x * k, (screen_.y - 720.0f * k) * 0.5f + p.y * k};
}

std::string ClickProbe::caught_at(Vec2 p) const {
    GameObject* g = ui_.raycast(p);
    return g ? path(*g) : "nothing";
}

bool ClickProbe::draws_something(const GameObject& g, float alpha) const {
    // The graphic's own alpha is multiplied by the inherited one: 0.1 under groups totalling 0.05
    // gives 0.005, which counts as hidden.
    for (const Graphic* gr : g.get_components<Graphic>())
        if (gr->enabled() && gr->color().a * alpha > kClear) return true;
    return false;
}

// Returns an empty string and sets point when the element can be seen; otherwise the text
// completes a sentence that starts with the object's name. The element must come from elements_,
// since the index lookup below is not checked.
std::string ClickProbe::visibility_fault(const UiSystem::Element& e, Vec2& point) const {
    const GameObject& g = *e.object;
    const Rect& r = e.frame.rect;
    if (r.width < 1 || r.height < 1) return "is zero sized (" + describe_rect(r) + ")";
    if (e.alpha <= kClear) {
        for (const Transform* t = &g.transform(); t; t = t->parent())
            for (const CanvasGroup* cg : t->game_object().get_components<CanvasGroup>())
                if (cg->enabled() && cg->alpha <= kClear)
                    return "is hidden: the canvas group on " + quoted(t->game_object()) +
                           " is faded out";
        // Several partly faded groups can hide it together: 0.09 times 0.1 is 0.009, though
        // neither is clear alone.
        return "is hidden: its canvas groups fade it out";
    }
    if (!g.get_components<Graphic>().empty()) {
        if (!draws_something(g, e.alpha)) return "is hidden: its image is clear or switched off";
    } else {
        // A bare button shows through what is drawn below it.
        bool drawn = false;
        auto it = index_.find(&g);
        // Descendants directly follow their ancestor in the walk, so the scan starts one past the
        // button and needs no search of the whole list.
        for (std::size_t i = it->second + 1; i < elements_.size() && !drawn; ++i) {
            const UiSystem::Element& c = elements_[i];
            bool below = false;
            for (const Transform* t = c.object->transform().parent(); t && !below; t = t->parent())
                below = &t->game_object() == &g;
            if (!below) break;  // the walk is depth first: the subtree has ended
            drawn = !c.frame.rect.empty() && draws_something(*c.object, c.alpha);
        }
        if (!drawn) return "is hidden: nothing of it is drawn";
    }
    const Rect screen{0, 0, screen_.x, screen_.y};
    Rect bounds = e.placement.screen_bounds(r);
    Rect seen = bounds;
    if (e.clipped) seen = seen.intersect(e.clip_placement.screen_bounds(e.clip));
    seen = seen.intersect(screen);
    if (seen.empty()) {
        // Part of it is on screen, so only the clip can have emptied the visible area.
        if (!bounds.intersect(screen).empty()) return "is outside the mask it scrolls in";
        char size[48];
        std::snprintf(size, sizeof size, " on a %.0f x %.0f screen)", screen_.x, screen_.y);
        return "is off screen (at " + describe_rect(bounds) + size;
    }
    // Aims at the middle of the visible part: a button spanning x 1200 to 1400 on a 1280 wide
    // screen is aimed at 1240, not at 1300, which is off screen. If that point misses the element
    // itself, its own centre is tried.
    point = seen.center();
    if (!e.contains(point)) point = e.placement.to_screen(r.center());
    if (!screen.contains(point)) return "is off screen (at " + describe_rect(bounds) + ")";
    return {};
}

// The first failed check supplies the fault, and button is filled in only after all of them pass.
ClickAim ClickProbe::aim(GameObject& g) const {
    ClickAim out;
    out.object = &g;
    Button* b = g.get_component<Button>();
    if (!b) {
        out.fault = quoted(g) + " has no button";
        return out;
    }
    if (!g.active_in_hierarchy()) {
        out.fault = quoted(g) + " is not active";
        return out;
    }
    auto it = index_.find(&g);
    if (it == index_.end()) {
        out.fault = quoted(g) + " is not on a shown canvas";
        return out;
    }
    const UiSystem::Element& e = elements_[it->second];
    if (std::string f = visibility_fault(e, out.point); !f.empty()) {
        out.fault = quoted(g) + " " + f;
        return out;
    }
    GameObject* top = ui_.raycast(out.point);
    char at[64];
    std::snprintf(at, sizeof at, "(%.0f, %.0f)", out.point.x, out.point.y);
    if (!top) {
        out.fault = quoted(g) + " lets the pointer through: nothing catches a click at " + at;
        return out;
    }
    // Compares buttons, not objects, because the raycast often hits a child graphic. A nested
    // button inside this one counts as a cover.
    if (Button* hit = enclosing_button(top); hit != b) {
        out.fault = quoted(g) + " is covered: a click at " + at + " lands on " + quoted(*top);
        if (hit && hit->can_click()) out.fault += ", which would press " + quoted(hit->game_object());
        return out;
    }
    if (!b->can_click()) {
        std::string why = !b->interactable() ? "its interactable is off"
                          : !b->is_active_and_enabled() ? "its button is switched off"
                                                        : "";
        // The button's own flags are fine, so the refusal comes from a canvas group; the nearest
        // one that is not interactable is named.
        if (why.empty())
            for (const Transform* t = &g.transform(); t && why.empty(); t = t->parent())
                for (const CanvasGroup* cg : t->game_object().get_components<CanvasGroup>())
                    if (cg->enabled() && !cg->interactable)
                        why = "the canvas group on " + quoted(t->game_object()) +
                              " is not interactable";
        out.fault = quoted(g) + " is not interactable (" + why + ")";
        return out;
    }
    out.button = b;
    return out;
}

ClickAim ClickProbe::aim(std::string_view name) const {
    std::vector<GameObject*> named;
    world_.visit_objects(false, [&](GameObject& g) {
        if (g.name() == name) named.push_back(&g);
        return true;
    });
    ClickAim out;
    if (named.empty()) {
        // Say which switched-off object hides it, when there is one of that name.
        GameObject* off = nullptr;
        world_.visit_objects(true, [&](GameObject& g) {
            if (g.name() == name) off = &g;
            return off == nullptr;
        });
        out.fault = "no active object is named \"" + std::string(name) + "\"";
        if (off) {
            const GameObject* top = off;
            // Keeps overwriting top on the way up, so it ends at the highest switched-off object.
            // If both a panel and its parent are off, the parent is named.
            for (const Transform* t = &off->transform(); t; t = t->parent())
                if (!t->game_object().active_self()) top = &t->game_object();
            out.fault += top == off ? " (" + quoted(*off) + " is switched off)"
                                    : " (" + quoted(*off) + " is below " + quoted(*top) +
                                          ", which is switched off)";
        }
        return out;
    }
    std::vector<ClickAim> can, cannot;
    for (GameObject* g : named) {
        ClickAim a = aim(*g);
        (a.ok() ? can : cannot).push_back(std::move(a));
    }
    // One pressable button settles the name, and the faults of its namesakes are dropped. Two or
    // more are refused as ambiguous rather than picked by order.
    if (can.size() == 1) return can.front();
    if (can.size() > 1) {
        out.fault = "two buttons named \"" + std::string(name) + "\" can be pressed: " +
                    quoted(*can[0].object) + " and " + quoted(*can[1].object);
        return out;
    }
    // Objects without a button only matter when no object of that name has one.
    const bool any_button = std::any_of(cannot.begin(), cannot.end(), [](const ClickAim& a) {
        return a.object->get_component<Button>() != nullptr;
    });
    // At least one entry survives, because any_button has just found one with a button.
    if (any_button)
        std::erase_if(cannot, [](const ClickAim& a) { return !a.object->get_component<Button>(); });
    if (cannot.size() == 1) return cannot.front();
    out.fault = "none of the " + std::to_string(cannot.size()) + " objects named \"" +
                std::string(name) + "\" can be pressed:";
    for (std::size_t i = 0; i < cannot.size(); ++i)
        out.fault += (i ? "; " : " ") + cannot[i].fault;
    return out;
}

std::vector<ClickAim> ClickProbe::clickable() const {
    std::vector<ClickAim> out;
    for (const UiSystem::Element& e : elements_) {
        if (!e.object->get_component<Button>()) continue;
        // Uses the full check, raycast included, so covered or faded buttons are left out; the
        // result keeps the order of the walk.
        ClickAim a = aim(*e.object);
        if (a.ok()) out.push_back(std::move(a));
    }
    return out;
}

}  // namespace sr
