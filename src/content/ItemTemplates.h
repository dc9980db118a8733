#pragma once
// One template per kind of level item (hazards, pick-ups, street lights), in ItemKind order,
// built under an inactive holder; level roots clone them onto their laid pieces.

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

std::vector<Ref<GameObject>> build_item_templates(World& w, Transform& holder);

}  // namespace sr
