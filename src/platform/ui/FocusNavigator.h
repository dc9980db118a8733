#pragma once
// Keyboard and gamepad play of the UI: one button has the focus, drawn with a ring around
// it. The focus only rests on a button a click could reach at its middle (shown, active,
// interactable and not covered), so an open prompt keeps it among its own buttons. Until the
// player moves it, and whenever the focused button goes away, the largest reachable button
// has it (ties: the topmost, then the leftmost). The arrows (and the pad's stick or d-pad through
// its driving feed) move it to the nearest button that way; Tab and Shift+Tab step through them in
// reading order; Return and Space (the pad's A) press it, the same press a click makes. While
// driving buttons are on screen the keys and the pad belong to the vehicle, and nothing has the
// focus.

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SystemOrder.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rect.h"

namespace sr {

class FocusNavigator : public System {
  public:
    enum class Move { Up, Down, Left, Right, Next, Previous };

    // After the pointer's clicks of the frame, so a click and a key never press twice.
    int order() const override { return static_cast<int>(SystemOrder::Ui) + 1; }
    void frame_begin() override;

    Button* focused() const { return focused_.get(); }
    // Gives the focus to `b` when it is reachable; false otherwise.
    bool focus(Button& b);
    // The buttons the focus may rest on now, in reading order.
    std::vector<Button*> reachable() const;
    void move(Move m);
    // Presses the focused button; false when there is none or it did not click.
    bool press();
    // A scene that drives with the keys but shows no driving buttons (a free ride) says so:
    // the focus then waits for the game to freeze (a prompt at time scale 0).
    void set_driving_scene(bool on) { driving_scene_ = on; }

  private:
    bool driving();
    void refresh();
    void draw_ring();

    Ref<Button> focused_;
    bool chosen_ = false;  // moved there by the player, not picked for them
    bool driving_scene_ = false;
    bool hud_up_ = false;
    int until_driving_check_ = 0;
    Ref<GameObject> ring_;
    float pad_steer_ = 0, pad_tilt_ = 0;
};

}  // namespace sr
