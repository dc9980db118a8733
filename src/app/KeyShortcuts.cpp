/*
 * Turns three key presses into the actions of HUD buttons. Pause and reset go through the Button
 * itself, while restart calls the UIController directly once its own check has passed. Each lookup
 * may come back empty, so in a scene without those objects the keys do nothing.
 */
#include "app/KeyShortcuts.h"

#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

namespace sr {

void KeyShortcuts::apply(World& world) {
    Input* input = world.service<Input>();
    if (!input) return;
    if (Input::key_down(Key::P)) {
        if (auto* ui = world.find_object_of_type<UIController>()) {
            Button* pause = ui->PauseButton.get();
            GameObject* panel = ui->PausePanel.get();
            if (pause && pause->can_click())
                pause->click();
            else if (panel && panel->active_in_hierarchy()) {
                // Its RESUME button when it has one: a click, which a replay keeps.
                Transform* resume = panel->transform().find("ResumeButton");
                // A panel without a "ResumeButton" child, or whose child has no Button, is resumed
                // by the direct call below.
                Button* b = resume ? resume->game_object().get_component<Button>() : nullptr;
                if (b)
                    b->click();
                else
                    ui->ResumeGame();
            }
        }
    }
    // Instant restart: the pause panel's RESTART, from the pause panel or while driving.
    if (Input::key_down(Key::Backspace))
        if (auto* ui = world.find_object_of_type<UIController>()) {
            // Restart is not a click that a button could refuse, so the state of the pause button
            // and panel is tested here.
            const Button* pause = ui->PauseButton.get();
            const GameObject* panel = ui->PausePanel.get();
            if ((pause && pause->can_click()) || (panel && panel->active_in_hierarchy()))
                ui->Restart();
        }
    if (Input::key_down(Key::R)) {
        if (auto* gm = world.find_object_of_type<GameManagerScript>())
            if (GameObject* reset = gm->ResetB.get())
                if (auto* b = reset->get_component<Button>()) b->click();
    }
}

}  // namespace sr
