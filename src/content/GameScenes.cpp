#include "content/GameScenes.h"

#include "platform/core/World.h"

namespace sr {

// The scene builders are written with the content; until then the build list is empty.
void register_game_scenes(World&) {}

}  // namespace sr
