#pragma once
// A timed explosion: `TimeToInstantiateParticle` scaled seconds after the scene starts, the
// target is hidden and the explosion shown.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class bombexplosionscript : public Component {
  public:
    Ref<GameObject> Target;
    Ref<GameObject> ExpParticle;
    float TimeToInstantiateParticle = 0;

    void start() override;

  private:
    Routine explode();
};

}  // namespace sr
