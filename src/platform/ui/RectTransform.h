#pragma once
// The layout of a UI element inside its parent's rectangle. The anchors place a reference
// rectangle within the parent (min = max: a point); size_delta is added to its size; the pivot
// is where the element's own origin sits, and the anchored position (the object's local
// position x, y, in canvas units) is the pivot's offset from its reference point. The
// object's local scale scales the element (and everything below it) about the pivot.
//
// An object without a RectTransform below a canvas fills its parent (and still applies its
// local position and scale).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace sr {

class Canvas;
class Transform;

// A laid-out element: its rectangle in pixels and the pixels per canvas unit below it.
struct LayoutFrame {
    Rect rect;
    Vec2 scale{1, 1};
};

class RectTransform : public Component {
  public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size_delta{100, 100};

    Vec2 anchored_position() const;
    void set_anchored_position(Vec2 p);
    // Fill the parent, inset by `inset` canvas units on every side.
    void stretch(float inset = 0);
    // Centred on an anchor point of the parent, with a fixed size.
    void place(Vec2 anchor, Vec2 size, Vec2 position = {});

    // Where the element is on the screen, in pixels.
    Rect screen_rect() const;
    LayoutFrame layout() const;
    // The frame this element is laid out in (its parent's, or the canvas's).
    LayoutFrame parent_layout() const;

    // The frame of `t` (with `rt` its RectTransform, or null) inside `parent`.
    static LayoutFrame place_in(const Transform& t, const RectTransform* rt,
                                const LayoutFrame& parent);
    // The whole screen, at the canvas's scale.
    static LayoutFrame canvas_frame(const Canvas& canvas);
    // The frame of any object below a canvas (the screen at scale 1 when there is none).
    static LayoutFrame frame_of(const Transform& t);
};

}  // namespace sr
