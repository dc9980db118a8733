#pragma once
// One template per kind of level item (hazards, pick-ups, street lights), in ItemKind order,
// built under an inactive holder; level roots clone them onto their laid pieces.

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

// `level_manager` is the object of the level manager, which the triggers call.
std::vector<Ref<GameObject>> build_item_templates(World& w, Transform& holder,
                                                  GameObject& level_manager);

}  // namespace sr
