#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrivingButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace sr {

namespace {

constexpr float kRing = 4;  // canvas units around the button

Rect rect_of(const Button& b) {
    const auto* rt = b.get_component<RectTransform>();
    return rt ? rt->screen_rect() : Rect{};
}

struct Placed {
    Button* button;
    Rect rect;
};

bool reading_order(const Placed& a, const Placed& b) {
    const Rect &ra = a.rect, &rb = b.rect;
    // Rows first (a row is anything within half a button's height), then left to right.
    if (std::abs(ra.center().y - rb.center().y) > std::min(ra.height, rb.height) * 0.5f)
        return ra.center().y > rb.center().y;
    return ra.center().x < rb.center().x;
}

// One edge of the ring: a bar just outside the button along that edge.
void ring_bar(World& w, Transform& parent, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot,
              Vec2 size) {
    GameObject& g = w.create_object("FocusRingEdge", &parent);
    auto& rt = g.add_component<RectTransform>();
    rt.anchor_min = anchor_min;
    rt.anchor_max = anchor_max;
    rt.pivot = pivot;
    rt.size_delta = size;
    auto& img = g.add_component<Image>();
    img.set_color({1, 1, 1, 0.95f});
    img.raycast_target = false;
}

}  // namespace

std::vector<Button*> FocusNavigator::reachable() const {
    std::vector<Button*> out;
    UiSystem* ui = world().service<UiSystem>();
    if (!ui) return out;
    // One walk of the UI answers every candidate's middle: a menu has dozens of buttons. Each
    // rect is laid out once (a rect walks up its parents).
    std::vector<Placed> candidates;
    std::vector<Vec2> middles;
    for (Button* b : world().find_objects_of_type<Button>()) {
        if (!b->can_click()) continue;
        Rect r = rect_of(*b);
        if (r.empty()) continue;
        candidates.push_back({b, r});
        middles.push_back(r.center());
    }
    if (candidates.empty()) return out;
    const std::vector<Button*> hits = ui->hit_test(middles);
    std::vector<Placed> reached;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (hits[i] == candidates[i].button) reached.push_back(candidates[i]);
    std::sort(reached.begin(), reached.end(), reading_order);
    out.reserve(reached.size());
    for (const Placed& p : reached) out.push_back(p.button);
    return out;
}

bool FocusNavigator::focus(Button& b) {
    std::vector<Button*> all = reachable();
    if (std::find(all.begin(), all.end(), &b) == all.end()) return false;
    focused_ = Ref<Button>(b);
    chosen_ = true;
    draw_ring();
    return true;
}

// Until the player moves it, the focus follows the screen as it builds up (items animate in
// one by one), so it lands on the screen's main button.
void FocusNavigator::refresh() {
    std::vector<Button*> all = reachable();
    bool still_there = focused_ && std::find(all.begin(), all.end(), focused_.get()) != all.end();
    if (still_there && chosen_) return;
    focused_ = {};
    chosen_ = false;
    Button* best = nullptr;
    float best_area = -1;
    for (Button* b : all) {  // reading order: the first of equal size wins
        Rect r = rect_of(*b);
        float area = r.width * r.height;
        if (area > best_area + 0.5f) {
            best = b;
            best_area = area;
        }
    }
    if (best) focused_ = Ref<Button>(*best);
}

void FocusNavigator::move(Move m) {
    refresh();
    std::vector<Button*> all = reachable();
    if (all.empty()) return;
    Button* from = focused_.get();
    if (!from) return;
    if (m == Move::Next || m == Move::Previous) {
        auto it = std::find(all.begin(), all.end(), from);
        std::ptrdiff_t i = it - all.begin();
        std::ptrdiff_t n = static_cast<std::ptrdiff_t>(all.size());
        i = (i + (m == Move::Next ? 1 : n - 1)) % n;
        focused_ = Ref<Button>(*all[static_cast<std::size_t>(i)]);
        chosen_ = true;
        return;
    }
    const Vec2 dir = m == Move::Up     ? Vec2{0, 1}
                     : m == Move::Down ? Vec2{0, -1}
                     : m == Move::Left ? Vec2{-1, 0}
                                       : Vec2{1, 0};
    const Vec2 c0 = rect_of(*from).center();
    Button* best = nullptr;
    float best_score = 0;
    for (Button* b : all) {
        if (b == from) continue;
        Vec2 v = rect_of(*b).center() - c0;
        float along = v.x * dir.x + v.y * dir.y;
        if (along <= 1) continue;
        float across = std::abs(v.x * dir.y - v.y * dir.x);
        if (across > along) continue;  // more sideways than that way
        // Straight ahead beats diagonal: the sideways offset counts double.
        float score = along + 2 * across;
        if (!best || score < best_score) {
            best = b;
            best_score = score;
        }
    }
    if (best) {
        focused_ = Ref<Button>(*best);
        chosen_ = true;
    }
}

bool FocusNavigator::press() {
    refresh();
    return focused_ && focused_->click();
}

void FocusNavigator::draw_ring() {
    GameObject* owner = focused_ ? &focused_->game_object() : nullptr;
    if (ring_ && owner && ring_->transform().parent() == &owner->transform()) return;
    if (ring_) world().destroy(*ring_);
    ring_ = {};
    if (!owner) return;
    GameObject& ring = world().create_object("FocusRing", &owner->transform());
    ring.add_component<RectTransform>().stretch(-kRing);
    Transform& t = ring.transform();
    ring_bar(world(), t, {0, 1}, {1, 1}, {0.5f, 1}, {0, kRing});
    ring_bar(world(), t, {0, 0}, {1, 0}, {0.5f, 0}, {0, kRing});
    ring_bar(world(), t, {0, 0}, {0, 1}, {0, 0.5f}, {kRing, 0});
    ring_bar(world(), t, {1, 0}, {1, 1}, {1, 0.5f}, {kRing, 0});
    ring_ = Ref<GameObject>(ring);
}

// The scene walk for driving buttons runs a few times a second, not every frame: a level
// has thousands of objects, and the HUD does not come and go faster than that.
bool FocusNavigator::driving() {
    if (driving_scene_ && Time::time_scale() > 0) return true;
    if (Input::any_key_down() || --until_driving_check_ <= 0) {
        until_driving_check_ = 10;
        hud_up_ = false;
        for (DrivingButton* b : world().find_objects_of_type<DrivingButton>())
            if (b->game_object().active_in_hierarchy()) hud_up_ = true;
    }
    return hud_up_;
}

void FocusNavigator::frame_begin() {
    Input* input = world().service<Input>();
    if (!input) return;
    // While the driving HUD is up the keys and the pad drive: Space is the handbrake.
    if (driving()) {
        focused_ = {};
        draw_ring();
        return;
    }
    refresh();
    const bool shift = Input::key(Key::LeftShift) || Input::key(Key::RightShift);
    if (Input::key_down(Key::UpArrow)) move(Move::Up);
    if (Input::key_down(Key::DownArrow)) move(Move::Down);
    if (Input::key_down(Key::LeftArrow)) move(Move::Left);
    if (Input::key_down(Key::RightArrow)) move(Move::Right);
    if (Input::key_down(Key::Tab)) move(shift ? Move::Previous : Move::Next);
    // The pad's stick and d-pad reach the game as its driving feed: a push past half way is
    // one step.
    if (const DrivingAxes* axes = world().service<DrivingAxes>()) {
        const DrivingInput& pad = axes->fed(DrivingFeed::Gamepad);
        auto edge = [](float now, float before, Move neg, Move pos, FocusNavigator& nav) {
            if (now > 0.5f && before <= 0.5f) nav.move(pos);
            if (now < -0.5f && before >= -0.5f) nav.move(neg);
        };
        edge(pad.steer, pad_steer_, Move::Left, Move::Right, *this);
        edge(pad.tilt, pad_tilt_, Move::Down, Move::Up, *this);  // stick forward: tilt +1
        pad_steer_ = pad.steer;
        pad_tilt_ = pad.tilt;
    }
    if (Input::key_down(Key::Return) || Input::key_down(Key::Space)) press();
    draw_ring();
}

}  // namespace sr
