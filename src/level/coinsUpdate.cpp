/*
 * Lets the player's vehicle pick up a coin: the trigger latches, MoveMe is enabled, and a routine
 * counts the coin, briefly resizes the counter text and destroys the object.
 */
#include "level/coinsUpdate.h"

#include "actors/MoveMe.h"
#include "level/GameManagerScript.h"
#include "level/PlayerTag.h"
#include "level/UIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace sr {

void coinsUpdate::start() {
    ui = world().find_object_of_type<UIController>();
    gm_ = world().find_object_of_type<GameManagerScript>();
}

void coinsUpdate::on_trigger_enter(Collider& other) {
    // The latch matters because the coin lives about 0.6 s after pickup, and another player
    // collider would count it again. A dead car returns before latching, so the coin stays
    // available.
    if (!is_player(other) || *picked_) return;
    if (!gm_) gm_ = world().find_object_of_type<GameManagerScript>();
    if (GameManagerScript* gm = gm_.get(); gm && gm->IsCarDead) return;
    *picked_ = true;
    if (MoveMe* mover = get_component<MoveMe>()) mover->set_enabled(true);
    start_routine(pick_up());
}

Routine coinsUpdate::pick_up() {
    if (!ui) ui = world().find_object_of_type<UIController>();
    UIController* controller = ui.get();
    if (controller)
        if (Text* t = controller->coinstext.get()) t->set_font_size(fontsizeValue);
    if (AudioSource* s = get_component<AudioSource>()) s->play();
    if (controller) controller->CoinsCollect();
    co_await wait_seconds(0.35);
    if (UIController* c = ui.get())
        if (Text* t = c->coinstext.get()) t->set_font_size(40);
    co_await wait_seconds(0.25);
    world().destroy(game_object());
}

}  // namespace sr
