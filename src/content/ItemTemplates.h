#pragma once
// One template per kind of level item (hazards, pick-ups, street lights), in ItemKind order,
// built under an inactive holder; level roots clone them onto their laid pieces.

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

class Image;

// What of the gameplay scene the templates point at.
struct ItemContext {
    GameObject& level_manager;  // the object of the level manager, which the triggers call
    GameObject& chase_camera;   // the camera that follows the player's vehicle
    Ref<GameObject> mid_brief;  // the airfield briefing panel
    Ref<Image> parking_fill;    // the parking bar
    Ref<GameObject> wrong_runway;
    Ref<GameObject> controller;  // the in-level controller's object (the kill notice)
};

// Shared by the helicopter template and the dressing that hangs the vehicle under it.
inline constexpr float kHeliHang = 7;      // the vehicle's origin below the helicopter's
inline constexpr float kHeliDrop = 0.25f;  // how far above its rest height it is let go
inline constexpr float kHeliRun = 130;     // the approach, across the start piece, metres

std::vector<Ref<GameObject>> build_item_templates(World& w, Transform& holder,
                                                  const ItemContext& context);

}  // namespace sr
