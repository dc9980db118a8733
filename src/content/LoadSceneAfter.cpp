/*
 * Starts a coroutine that waits the given seconds, then loads the scene numbered build_index.
 */
#include "content/LoadSceneAfter.h"

#include "platform/core/Scene.h"

namespace sr {

void LoadSceneAfter::start() {
    start_routine(load_later());
}

Routine LoadSceneAfter::load_later() {
    co_await wait_seconds(seconds);
    SceneManager::load_scene(build_index);
}

}  // namespace sr
