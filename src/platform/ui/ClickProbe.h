#pragma once
// Where a player would click to press a button, or why they could not: the UI as it was
// last laid out, read through the same walk and hit test the pointer goes through. Take one
// for a single question; it holds raw pointers that a frame may invalidate.
//
// A button can be pressed when its object is active under a shown canvas, it has a size,
// something of it is drawn (no canvas group above fades it out, its own image is not clear or
// switched off), the middle of its visible part is on the screen, the pointer there is caught
// by the button itself (or an element of it), and the button is interactable.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiSystem.h"

namespace sr {

class Button;
class GameObject;
class World;

struct ClickAim {
    Button* button = nullptr;  // the button a click at `point` would press
    GameObject* object = nullptr;
    Vec2 point;         // screen pixels, bottom-left origin, y up
    std::string fault;  // why it cannot be pressed; empty when it can
    bool ok() const { return fault.empty() && button; }
};

class ClickProbe {
  public:
    explicit ClickProbe(World& world);

    // The one active object of that name whose button a player could see and click. When
    // several share the name, the one that can be pressed is taken; two that can is a fault
    // naming both.
    ClickAim aim(std::string_view name) const;
    ClickAim aim(GameObject& object) const;
    // Every button that can be pressed now, in draw order.
    std::vector<ClickAim> clickable() const;
    // What catches the pointer at `p`, as a path ("nothing" for none).
    std::string caught_at(Vec2 p) const;

    // "Canvas/Panel/Button": the object's names from its root down.
    static std::string path(const GameObject& object);
    // A point of the 1280 x 720 reference canvas (bottom-left origin) on this screen: the
    // reference rectangle scaled to fit and centred, as an Expand canvas lays it out.
    Vec2 reference_to_screen(Vec2 reference_point) const;
    Vec2 screen_size() const { return screen_; }

  private:
    std::string visibility_fault(const UiSystem::Element& e, Vec2& point) const;
    bool draws_something(const GameObject& g, float alpha) const;

    World& world_;
    const UiSystem& ui_;
    Vec2 screen_;
    std::vector<UiSystem::Element> elements_;
    std::unordered_map<const GameObject*, std::size_t> index_;
};

}  // namespace sr
