#include "level/UIController.h"

#include "platform/core/Log.h"

namespace sr {

void UIController::LevelComlete() {
    log_debug("UiComplete");
    if (GameObject* hud = InGameUI.get()) hud->set_active(false);
    if (GameObject* panel = LevelCompleteP.get()) panel->set_active(true);
}

void UIController::LevelFailed() {
    if (GameObject* hud = InGameUI.get()) hud->set_active(false);
    if (GameObject* panel = LevelFailedP.get()) panel->set_active(true);
}

void UIController::bind(OperationTable<UIController>& ops) {
    ops.add("LevelComlete", &UIController::LevelComlete)
        .add("LevelFailed", &UIController::LevelFailed);
}

}  // namespace sr
