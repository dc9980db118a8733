#pragma once
// A button. click() is the one path every press takes (the pointer released over it, a key
// that stands for it, tests): it invokes on_click only when the button is on an active
// object, enabled, interactable and not under a non-interactable CanvasGroup, and does
// nothing otherwise. Scripts and autoplay press through the pointer, never click() itself.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class Button : public Component {
  public:
    Event on_click;
    Color normal_color{1, 1, 1, 1};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void set_interactable(bool on) { interactable_ = on; }

    bool can_click() const;
    // Told of every click that went through (the replay recorder); null: nobody listens.
    static inline void (*click_observer)(const Button&) = nullptr;
    // Run after the handlers of every click that went through (the game's click sound).
    static inline void (*after_click)(World&) = nullptr;
    // True when the click went through.
    bool click();

    // Held down by a pointer right now.
    bool is_pressed() const { return run_->pressed; }
    void set_pressed(bool pressed) { run_->pressed = pressed; }
    // The tint its graphic is drawn with in its current state.
    Color tint() const;

    static void bind(OperationTable<Button>& ops);

  private:
    struct Run {
        bool pressed = false;
    };
    void click_operation() { click(); }

    bool interactable_ = true;
    Fresh<Run> run_;
};

}  // namespace sr
