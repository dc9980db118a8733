#pragma once
// The gameplay scene's HUD and panels, laid out the way the scene editor would: a canvas
// with the driving controls, counters and labels, the pause, result, tutorial, loading and
// reward panels, the countdown digits and the start flag. Everything is anchored to the
// edges or the centre of the screen, so one layout serves a 1280×720 window and a 720×1280
// phone canvas. The builder wires the panels into the in-level controller and binds every
// button to its handler; the scene adds the level manager's reset button and clock.

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

class Button;
class CanvasGroup;
class Image;
class Text;
class UIController;
class countdown;

struct LevelHud {
    Ref<GameObject> canvas;
    Ref<UIController> controller;  // on the canvas's "UIController" child
    Ref<Text> timerText;           // for the level manager's clock
    Ref<Button> resetButton;       // for the level manager's RCar
    Ref<countdown> countdownComponent;
    Ref<Image> parkingFill;       // the airfield's parking bar, off until a plane level
    Ref<GameObject> wrongRunway;  // the airfield's failure notice
    Ref<CanvasGroup> touchPedals; // over the on-screen pedals, faded out until they are wanted
};

LevelHud build_level_hud(World& w);

// Binds the reset button to the level manager once it exists.
void bind_reset_button(const LevelHud& hud, GameObject& level_manager);

}  // namespace sr
