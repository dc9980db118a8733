#pragma once
// An attacker that keeps setting fires: every 4 to 6 s it swings its turning part to a random
// heading and, where its aim meets an object tagged "Terrain", leaves a fire.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class attackontruck : public Component {
  public:
    Ref<GameObject> BigRigObj;
    Ref<GameObject> BonFire;

    // One swing and shot (what the routine does after each wait); the fire set, or null.
    GameObject* fire();

    void start() override;

  private:
    Routine attack();
};

}  // namespace sr
