#pragma once
// The UI of one world: walks the canvases in draw order (a canvas's sort order, then the
// hierarchy: later siblings on top), answers which element is under a screen point, turns
// the pointer (every finger, and mouse button 0) into button clicks, held driving buttons,
// scrollbar moves and scroll-view drags, and hands the renderer its draw list.
//
// A press clicks a button when it is released over the same button without having turned
// into a drag. Elements catch the pointer when they carry an enabled graphic with
// raycast_target (or a control of their own) and no CanvasGroup above lets it through;
// the topmost one decides, so a panel covers the buttons behind it.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawItem.h"

namespace sr {

class Button;
class DrivingButton;
class GameObject;
class Scrollbar;
class ScrollRect;

class UiSystem : public System {
  public:
    float drag_threshold = 10;  // pixels a press may travel before it is a drag
    // Runs each frame before the pointer is hit-tested: a control shown for the first touch
    // (the HUD's pedals) is shown in time to take that touch.
    std::function<void()> before_pointers;

    int order() const override { return static_cast<int>(SystemOrder::Ui); }
    void frame_begin() override;

    static UiSystem& instance();  // the current world's (added when missing)

    // Where an element's layout lands on the screen: the layout turned by `rotation`
    // degrees (counter-clockwise) and moved by `offset`. Each element turns about its own
    // pivot, carrying its children with it.
    struct Placement {
        float rotation = 0;
        Vec2 offset;
        Vec2 to_screen(Vec2 layout_point) const;
        Vec2 to_layout(Vec2 screen_point) const;
        // The screen's axis-aligned bounds of a layout rect.
        Rect screen_bounds(const Rect& r) const;
        // This placement followed by a turn of `degrees` about `pivot` (a layout point).
        Placement turned(float degrees, Vec2 pivot) const;
    };
    // An element as the walk sees it. `frame` and `clip` are in layout pixels, before any
    // rotation; `placement` (and `clip_placement` for the clip) put them on the screen.
    struct Element {
        GameObject* object = nullptr;
        LayoutFrame frame;
        Rect clip;
        bool clipped = false;
        float alpha = 1;
        bool blocks = true;  // no CanvasGroup above lets the pointer through
        Placement placement;
        Placement clip_placement;
        // Whether the screen point `p` is on the element (and inside its clip). Empty
        // elements (a panel closed to scale 0) contain nothing.
        bool contains(Vec2 p) const;
    };
    // Every active element below the root canvases, in draw order.
    void visit(const std::function<void(const Element&)>& fn) const;

    // The topmost element that catches the pointer at `p`, null for none.
    GameObject* raycast(Vec2 p) const;
    // The button a press at `p` would click (the caught element's own or enclosing button),
    // when it can click; null otherwise.
    Button* hit_test(Vec2 p) const;
    // hit_test at every point, from one walk of the UI.
    std::vector<Button*> hit_test(const std::vector<Vec2>& points) const;
    std::vector<UiDrawItem> draw_list() const;

    // Clicks the button on the active object of that name directly, past the hit test: for
    // tests of a component against a fixture. Whatever drives a real scene clicks through
    // the pointer (ClickProbe, PointerInjector). False, with a warning, when there is none or
    // it cannot click.
    static bool press_button(std::string_view object_name);

    // Clicks the pointer has made so far, and the button of the latest (compare only: it
    // may be gone since).
    std::uint64_t pointer_clicks() const { return clicks_; }
    const Button* last_clicked() const { return last_clicked_; }

  private:
    struct Pointer {
        int id = 0;
        Vec2 press_position;
        Vec2 position;
        Ref<Button> button;
        Ref<DrivingButton> hold;
        Ref<Scrollbar> bar;
        Ref<ScrollRect> scroll;
        bool dragging = false;
        bool seen = false;
    };
    void press(int id, Vec2 p);
    void move(Pointer& ptr, Vec2 p, float dt);
    void release(Pointer& ptr, bool click);

    std::vector<Pointer> pointers_;
    std::uint64_t clicks_ = 0;
    const Button* last_clicked_ = nullptr;
};

}  // namespace sr
