/*
 * Waits once, then swaps the target for the explosion; if either object is absent, the other is
 * still switched.
 */
#include "actors/bombexplosionscript.h"

namespace sr {

void bombexplosionscript::start() {
    start_routine(explode());
}

Routine bombexplosionscript::explode() {
    co_await wait_seconds(TimeToInstantiateParticle);
    if (GameObject* t = Target.get()) t->set_active(false);
    if (GameObject* e = ExpParticle.get()) e->set_active(true);
}

}  // namespace sr
