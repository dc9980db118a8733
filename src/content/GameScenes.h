#pragma once

#include <string>
#include <vector>

namespace sr {

class World;

// Puts the game's scenes on the world's build list: 0 splash, 1 main menu, 2 gameplay, then
// the scenes loaded by name: "Stunt" (the free-ride arena) and "Authoring" (the track tools).
void register_game_scenes(World& world);

}  // namespace sr
