/*
 * Finds where UI objects lie on the screen. frame_of() gathers an object's ancestors, starts from
 * the canvas's frame or the bare screen, and applies place_in() down the chain, each result being
 * the parent frame of the next. Nothing is cached, so each query sees the current anchors,
 * transforms and display size, at the cost of a walk through the hierarchy.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/device/Display.h"
#include "platform/ui/Canvas.h"

namespace sr {

namespace {
Rect view_rect(World& world) {
    Display& d = world.service_or_add<Display>();
    return {0, 0, static_cast<float>(d.width()), static_cast<float>(d.height())};
}
}  // namespace

Vec2 RectTransform::anchored_position() const {
    Vec3 p = transform().local_position();
    return {p.x, p.y};
}

void RectTransform::set_anchored_position(Vec2 p) {
    Vec3 l = transform().local_position();
    transform().set_local_position({p.x, p.y, l.z});
}

void RectTransform::stretch(float inset) {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    pivot = {0.5f, 0.5f};
    // size_delta is added to the parent's size, so an inset of 10 takes off 20 in all, 10 on each
    // side of the centred pivot.
    size_delta = {-2 * inset, -2 * inset};
    set_anchored_position({0, 0});
}

void RectTransform::place(Vec2 anchor, Vec2 size, Vec2 position) {
    anchor_min = anchor_max = anchor;
    pivot = {0.5f, 0.5f};
    size_delta = size;
    set_anchored_position(position);
}

LayoutFrame RectTransform::place_in(const Transform& t, const RectTransform* rt,
                                    const LayoutFrame& parent) {
    Vec2 amin = rt ? rt->anchor_min : Vec2{0, 0};
    Vec2 amax = rt ? rt->anchor_max : Vec2{1, 1};
    Vec2 pv = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    Vec2 sd = rt ? rt->size_delta : Vec2{0, 0};
    Vec3 lp = t.local_position();
    Vec3 ls = t.local_scale();
    const Rect& p = parent.rect;
    const Vec2 k = parent.scale;

    float ax = p.x + p.width * amin.x, ay = p.y + p.height * amin.y;
    float aw = p.width * (amax.x - amin.x), ah = p.height * (amax.y - amin.y);
    // On one axis: a parent 200 pixels wide at 0 with scale 2, both anchors and pivot 0.5,
    // size_delta 50 and position 10 give w = 100, px = 100 + 20 = 120 and a left edge at 120 - 50
    // = 70.
    float w = aw + sd.x * k.x, h = ah + sd.y * k.y;
    float px = ax + aw * pv.x + lp.x * k.x;
    float py = ay + ah * pv.y + lp.y * k.y;
    Rect r{px - w * pv.x * ls.x, py - h * pv.y * ls.y, w * ls.x, h * ls.y};
    // A negative scale mirrors the element. The rectangle is turned back to a positive size, which
    // Rect's tests need: x 100 with width -40 becomes x 60 with width 40.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return {r, {k.x * ls.x, k.y * ls.y}};
}

LayoutFrame RectTransform::canvas_frame(const Canvas& canvas) {
    Vec2 s = canvas.screen_size();
    float k = canvas.scale();
    return {{0, 0, s.x, s.y}, {k, k}};
}

LayoutFrame RectTransform::frame_of(const Transform& t) {
    // `t` and its ancestors; the top-most enabled canvas among them is the layout's root.
    std::vector<const Transform*> chain;
    const Canvas* root = nullptr;
    std::size_t root_index = 0;
    for (const Transform* c = &t; c; c = c->parent()) {
        chain.push_back(c);
        if (Canvas* cv = c->game_object().get_component<Canvas>(); cv && cv->enabled()) {
            // Overwritten by each enabled canvas further up, so a nested canvas is placed like an
            // ordinary element.
            root = cv;
            root_index = chain.size() - 1;
        }
    }
    LayoutFrame frame;
    if (root) {
        frame = canvas_frame(*root);
        // Drops the root canvas and all above it, whose transforms play no part in the layout. For
        // the root itself the chain ends up empty and the canvas frame is the result.
        chain.resize(root_index);
    } else {
        frame = {view_rect(t.game_object().world()), {1, 1}};
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        frame = place_in(**it, (*it)->game_object().get_component<RectTransform>(), frame);
    return frame;
}

LayoutFrame RectTransform::layout() const {
    return frame_of(transform());
}

LayoutFrame RectTransform::parent_layout() const {
    const Transform* p = transform().parent();
    if (p) return frame_of(*p);
    return {view_rect(world()), {1, 1}};
}

Rect RectTransform::screen_rect() const {
    return layout().rect;
}

}  // namespace sr
