/*
 * Gives the fixed layer numbers their engine names, then adds the game's tags.
 */
#include "state/GameLayers.h"

#include "platform/core/Layers.h"
#include "platform/core/Tags.h"

namespace sr {

void register_game_layers() {
    Layers::set_name(GameLayers::kDriveableArea, "DriveableArea");
    Layers::set_name(GameLayers::kRadar, "Radar");
    Layers::set_name(GameLayers::kInvisible, "Invisible");
    Layers::set_name(GameLayers::kStreetLight, "StreetLight");
    Layers::set_name(GameLayers::kDeadEnemy, "DeadEnemy");
    // The tags are listed by hand, so a new constant in the tags namespace reaches the engine only
    // once it is added here too.
    for (std::string_view t :
         {tags::Player, tags::Enemy, tags::Health, tags::Explosive, tags::Props, tags::ParticlesTag,
          tags::Hardles, tags::Bullet, tags::briefpoint, tags::Runway, tags::FalseRunway,
          tags::helicopter, tags::Rope, tags::Terrain})
        Tags::add(t);
}

}  // namespace sr
