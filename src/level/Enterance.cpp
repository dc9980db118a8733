/*
 * Turns the player's entry and exit into one shared swing call, whose flag picks the tween
 * direction for all leaves.
 */
#include "level/Enterance.h"

#include "level/PlayerTag.h"
#include "platform/core/Log.h"
#include "platform/ui/TweenRotation.h"

namespace sr {

void Enterance::swing(bool open) {
    // A leaf that is gone or has no TweenRotation is skipped, and the others still move.
    for (const Ref<GameObject>& leaf : enterancegate)
        if (GameObject* g = leaf.get())
            if (TweenRotation* t = g->get_component<TweenRotation>()) t->play(open);
}

void Enterance::on_trigger_enter(Collider& other) {
    if (!is_player(other)) return;
    log_debug("player", other.game_object().name());
    swing(true);
}

void Enterance::on_trigger_exit(Collider& other) {
    if (is_player(other)) swing(false);
}

}  // namespace sr
