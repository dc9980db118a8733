/*
 * Plays the click sound of its own object's AudioSource for menu buttons, toggles the LSPanel
 * animations and shows the loading object, with bind exposing the handlers by name.
 */
#include "menu/MainMenuController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/PanelAnimation.h"

namespace sr {

void MainMenuController::start() {
    Time::set_time_scale(1);
}

void MainMenuController::click() {
    if (auto* source = get_component<AudioSource>()) source->play();
}

void MainMenuController::PlayButton() {
    click();
}

void MainMenuController::More() {
    click();
}

void MainMenuController::Rate() {
    click();
}

void MainMenuController::BackToMM() {
    click();
    // Empty refs and panels without a PanelAnimation are skipped, so the list may have gaps.
    for (const Ref<GameObject>& panel : LSPanel)
        if (panel)
            if (auto* anim = panel->get_component<PanelAnimation>()) anim->toggle();
}

void MainMenuController::LoadLevel() {
    if (loading) loading->set_active(true);
}

void MainMenuController::bind(OperationTable<MainMenuController>& ops) {
    // Buttons call by these strings, so a renamed handler must keep its string or have its buttons
    // updated.
    ops.add("PlayButton", &MainMenuController::PlayButton)
        .add("More", &MainMenuController::More)
        .add("Rate", &MainMenuController::Rate)
        .add("BackToMM", &MainMenuController::BackToMM)
        .add("LoadLevel", &MainMenuController::LoadLevel);
}

}  // namespace sr
