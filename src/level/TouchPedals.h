#pragma once
// The driving HUD's on-screen pedals (steering, brake, accelerator, tilt), kept out of a
// keyboard or pad player's view of the road: with "TouchControls" 0 they appear once a finger
// has touched the screen, 1 shows them always, 2 never. Hidden, they are faded out and let
// the pointer through, but stay active, so the HUD still counts as the driving HUD. The first
// touch shows them before it is hit-tested, so a finger put straight on the accelerator holds it.

#include "platform/core/Component.h"

namespace sr {

class CanvasGroup;

class TouchPedals : public Component {
  public:
    Ref<CanvasGroup> pedals;  // the group over every pedal

    void awake() override;
    void start() override;
    void update() override;

    // Whether the pedals show for this setting, with or without a touch seen.
    static bool shown(int setting, bool touch_seen);
    bool showing() const;

  private:
    void apply();
    int setting_ = 0;
};

}  // namespace sr
