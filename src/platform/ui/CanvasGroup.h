#pragma once
// Fades and locks a whole UI subtree: alpha multiplies everything drawn below it; with
// `interactable` off no button below it can be clicked; with `blocks_raycasts` off the
// subtree lets the pointer through.

#include "platform/core/Component.h"

namespace sr {

class GameObject;

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocks_raycasts = true;

    // False when an enabled group on the object or above it is not interactable.
    static bool allows_interaction(const GameObject& object);
};

}  // namespace sr
