#pragma once
// The scene builders, one per scene of the build list and the scenes loaded by name.

namespace sr {

class World;
class Scene;

void build_splash_scene(World& w, Scene& s);
void build_main_menu_scene(World& w, Scene& s);
void build_gameplay_scene(World& w, Scene& s);
void build_stunt_scene(World& w, Scene& s);
void build_authoring_scene(World& w, Scene& s);

}  // namespace sr
