/*
 * The first Env registers itself in a shared static reference, which later copies check before
 * destroying themselves.
 */
#include "fx/Env.h"

#include "platform/core/World.h"

namespace sr {

void Env::start() {
    if (Env* first = instance.get(); first && first != this) {
        world().destroy(game_object());
        return;
    }
    instance = this;
    game_object().dont_destroy_on_load();
}

}  // namespace sr
