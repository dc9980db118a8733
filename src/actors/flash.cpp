/*
 * The update measures the distance each frame and stores the answer in startspawn; an endless
 * routine reads it after each wait.
 */
#include "actors/flash.h"
#include "actors/Spawn.h"

#include "level/GameManagerScript.h"
#include "platform/core/World.h"

namespace sr {

void flash::start() {
    start_routine(spawn());
    gm = world().find_object_of_type<GameManagerScript>();
}

void flash::update() {
    const GameObject& vehicle = *gm->Vehicle;
    startspawn = distance(vehicle.transform().position(), transform().position()) < distancetospawn;
}

Routine flash::spawn() {
    for (;;) {
        co_await wait_real_seconds(spawntime);
        // Qualified because the member spawn hides the helper of that name.
        if (startspawn) sr::spawn(world(), *SpawnObject, transform().position(), Quat::identity());
    }
}

}  // namespace sr
