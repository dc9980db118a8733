/*
 * Invokes onPlayerEnter on every entry by a collider tagged "Player"; nothing here stops it from
 * repeating.
 */
#include "level/cameraChangeState.h"

#include "level/PlayerTag.h"
#include "level/UIController.h"
#include "platform/core/World.h"

namespace sr {

void cameraChangeState::start() {
    uicon = world().find_object_of_type<UIController>();
}

void cameraChangeState::on_trigger_enter(Collider& other) {
    if (is_player(other)) onPlayerEnter.invoke();
}

}  // namespace sr
