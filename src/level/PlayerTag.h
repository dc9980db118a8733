#pragma once
// Every level trigger knows the player's vehicle by the tag on the collider that enters it.

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace sr {

inline bool is_player(const Collider& other) {
    return other.game_object().compare_tag("Player");
}

}  // namespace sr
