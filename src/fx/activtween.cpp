/*
 * Checks the tag on the entering collider's own object, and does nothing when no tween is set.
 */
#include "fx/activtween.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TweenPosition.h"

namespace sr {

void activtween::on_trigger_enter(Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    if (TweenPosition* t = tp.get()) t->set_enabled(true);
}

}  // namespace sr
