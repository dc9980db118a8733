#pragma once
// Clones a template into play. Templates wait in the scene switched off (or under a holder
// that is), so a clone is switched on as it is made: a spawned effect bursts, a spawned link
// simulates.

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

inline GameObject& spawn(World& w, const GameObject& tmpl, Vec3 position, Quat rotation,
                         Transform* parent = nullptr) {
    GameObject& clone = w.instantiate(tmpl, position, rotation, parent);
    clone.set_active(true);
    return clone;
}

}  // namespace sr
