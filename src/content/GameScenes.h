#pragma once

namespace sr {

class World;

// Puts the game's scenes on the world's build list: 0 splash, 1 main menu, 2 gameplay.
void register_game_scenes(World& world);

}  // namespace sr
