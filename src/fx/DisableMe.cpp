/*
 * The wait runs as a routine started from on_enable, so a reused object counts down again.
 */
#include "fx/DisableMe.h"

#include "platform/core/World.h"

namespace sr {

void DisableMe::on_enable() {
    start_routine(count_down());
}

Routine DisableMe::count_down() {
    co_await wait_seconds(time);
    if (destroy)
        world().destroy(game_object());
    else
        game_object().set_active(false);
}

}  // namespace sr
