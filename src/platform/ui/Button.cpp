/*
 * Gates each press through can_click, then runs the observer, the handlers and the after-click
 * hook in that order; tint uses the same gate.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace sr {

bool Button::can_click() const {
    return interactable_ && is_active_and_enabled() &&
           CanvasGroup::allows_interaction(game_object());
}

bool Button::click() {
    if (!can_click()) return false;
    World& w = world();  // the handlers may destroy the button
    // Runs before the handlers, while this button certainly still exists; after_click receives
    // only the world for that reason.
    if (click_observer) click_observer(*this);
    on_click.invoke();
    if (after_click) after_click(w);
    return true;
}

Color Button::tint() const {
    if (!can_click()) return disabled_color;
    return run_->pressed ? pressed_color : normal_color;
}

void Button::bind(OperationTable<Button>& ops) {
    ops.add("SetInteractable", &Button::set_interactable);
    ops.add("Click", &Button::click_operation);
}

}  // namespace sr
