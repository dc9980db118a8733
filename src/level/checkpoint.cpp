#include "level/checkpoint.h"

#include "level/GameManagerScript.h"
#include "level/PlayerTag.h"
#include "level/UIController.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace sr {

void checkpoint::start() {
    uicon = world().find_object_of_type<UIController>();
    // The checkpoint a revive put the car on is the respawn point again, already passed.
    GameManagerScript* gm = world().find_object_of_type<GameManagerScript>();
    if (gm && !gm->revivedAt.empty() && gm->revivedAt == game_object().name()) {
        GameManagerScript::currentCheckpoint = game_object();
        game_object().set_active(false);
    }
}

void checkpoint::on_trigger_enter(Collider& other) {
    // Contacts reach disabled components too: a passed checkpoint stays passed.
    if (!enabled() || !is_player(other)) return;
    GameManagerScript::currentCheckpoint = game_object();
    GameManagerScript::checkpointpostion = transform().position();
    GameManagerScript::checkpointname = game_object().name();
    for (MeshRenderer* pole : {pole_A.get(), pole_B.get()})
        if (pole) pole->material.color = kPassed;
    GameSounds::play(world(), GameSounds::checkpoint(), 0.8f);
    // The notice belongs to the gameplay scene (build index 2), where the checkpoints are.
    if (SceneManager::active_scene().build_index() == 2)
        if (UIController* ui = uicon.get())
            if (GameObject* notice = ui->CheckPointUi.get()) notice->set_active(true);
    onPlayerEnter.invoke();
    set_enabled(false);
}

}  // namespace sr
