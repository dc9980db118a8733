#pragma once
// The presentation pieces the scene builders add around the game's core: screenshots, the
// fade, street-light culling, the HUD's data holders, timed prompts, animated banners, the
// stunt arena's cameras and scenery, and the menu's crew and loadout panels.

namespace sr {

class GameManagerScript;
class GameObject;
class UIController;
class World;

void add_gameplay_presentation(World& w, UIController& ui, GameManagerScript& gm,
                               GameObject& main_camera, GameObject& show_camera);
void add_stunt_presentation(World& w, GameObject& arena);

}  // namespace sr
