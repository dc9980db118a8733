#pragma once
// The wiring part of --check-content: every scene of the game is built (in a world of its
// own, store in memory) and each component that declares its references is asked which of
// the needed ones the scene left unset.

#include <string>
#include <vector>

namespace sr {

class World;

// "scene Gameplay: Canvas/HUD: UIController.PauseButton is unset", one per reference.
std::vector<std::string> unset_references_in(World& world);
std::vector<std::string> check_scene_wiring();

}  // namespace sr
