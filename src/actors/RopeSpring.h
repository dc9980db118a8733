#pragma once
// Builds a rope of jointed links under `parentObject` when `spwan` is set, and removes every
// object tagged "Rope" when `reset` is set (both flags are set by the scene or an
// animation). Links are named by the parent's child count; each joins the one before it.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class RopeSpring : public Component {
  public:
    Ref<GameObject> partPrefab;
    Ref<GameObject> parentObject;
    std::int32_t length = 1;
    float partDistance = 0.21f;
    bool reset = false;
    bool spwan = false;
    bool spanfirst = false;
    bool spanLast = false;

    void Spwan();

    void update() override;
};

}  // namespace sr
