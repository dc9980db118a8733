/*
 * Forwards each scene call to World::current(), looked up anew every time, so code without a World
 * at hand can load scenes or reach the active one.
 */
#include "platform/core/Scene.h"

#include "platform/core/World.h"

namespace sr {

void SceneManager::load_scene(int build_index) {
    World::current().load_scene(build_index);
}

void SceneManager::load_scene(std::string_view name) {
    World::current().load_scene(name);
}

void SceneManager::reload_active_scene() {
    World& w = World::current();
    w.load_scene(std::string_view(w.active_scene().name()));
}

Scene& SceneManager::active_scene() {
    return World::current().active_scene();
}

}  // namespace sr
