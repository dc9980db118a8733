#pragma once
// A camera trigger: the player driving in runs the level's event (camera states, extra time).

#include "platform/core/Component.h"

namespace sr {

class UIController;

class cameraChangeState : public Component {
  public:
    Ref<UIController> uicon;
    Event onPlayerEnter;

    void start() override;
    void on_trigger_enter(Collider& other) override;
};

}  // namespace sr
