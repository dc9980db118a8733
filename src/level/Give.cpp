/*
 * Runs OnTrg on each entry by a player collider, with no one-time latch.
 */
#include "level/Give.h"

#include "level/PlayerTag.h"
#include "platform/core/Log.h"

namespace sr {

void Give::on_trigger_enter(Collider& other) {
    if (!is_player(other)) return;
    OnTrg.invoke();
    log_debug("Player");
}

}  // namespace sr
