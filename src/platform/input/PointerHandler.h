#pragma once
// A component that also derives from PointerHandler hears the pointer (mouse button 0, or
// the first touch) pressed on its object's collider, dragged while held and released. Which
// object is under a screen point is decided by the picker given to Input (the app wires it to
// the main camera and the physics ray cast).

namespace sr {

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void on_mouse_down() {}
    virtual void on_mouse_drag() {}  // every frame while held, after the press
    virtual void on_mouse_up() {}
    virtual void on_mouse_up_as_button() {}  // released over the object it was pressed on
};

}  // namespace sr
