#pragma once
// A scroll view: `content` moves inside `viewport` (its own rectangle when none is set),
// dragged by the pointer, held inside the viewport, coasting after a flick. Its scrollbars
// follow the content, and moving a scrollbar moves the content. The content position is the
// content's anchored position (its local x, y), so code may also set it directly.
//
// Normalized position: 0 shows the content's left (bottom) edge, 1 its right (top) edge.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class RectTransform;
class Scrollbar;

class ScrollRect : public Component {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    Ref<Scrollbar> horizontal_scrollbar;
    Ref<Scrollbar> vertical_scrollbar;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float deceleration_rate = 0.135f;  // velocity kept after one second of coasting

    Vec2 content_position() const;
    void set_content_position(Vec2 p);
    Vec2 normalized_position() const;
    void set_normalized_position(Vec2 n);

    // The pointer's drag (UiSystem calls these); deltas in screen pixels.
    void begin_drag();
    void drag(Vec2 screen_delta, float dt);
    void end_drag();
    bool dragging() const { return run_->dragging; }
    Vec2 velocity() const { return run_->velocity; }

    void late_update() override;

  private:
    struct Run {
        bool dragging = false;
        Vec2 velocity;  // pixels per second
        bool synced = false;
        Vec2 last_normalized;
        float last_h_value = -1, last_v_value = -1;
    };
    RectTransform* viewport_rect() const;
    void move_pixels(Vec2 delta);
    void keep_inside();
    void sync_scrollbars();

    Fresh<Run> run_;
};

}  // namespace sr
