/*
 * Registers the scene builders by name. The order of the calls sets the build indices that
 * load_scene takes, so inserting one shifts those after it.
 */
#include "content/GameScenes.h"

#include "content/SceneBuilders.h"
#include "platform/core/World.h"

namespace sr {

void register_game_scenes(World& world) {
    world.add_scene("Splash", build_splash_scene);
    world.add_scene("MainMenu", build_main_menu_scene);
    world.add_scene("Gameplay", build_gameplay_scene);
    world.add_scene("Stunt", build_stunt_scene);
    world.add_scene("Authoring", build_authoring_scene);
}

}  // namespace sr
