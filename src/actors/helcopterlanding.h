#pragma once
// A landing pad for the helicopter: on arrival the helicopter hovers, the level manager
// releases the vehicles, and a second later the helicopter leaves for its second waypoint at
// speed 60 and the pad disappears. The departing helicopter passing a pad only loses the
// collider that touched it.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class Animator;
class GameManagerScript;

class helcopterlanding : public Component {
  public:
    Ref<GameManagerScript> gm;
    Ref<Animator> anim;
    Ref<GameObject> g;

    void MoveHeli();

    void start() override;
    void on_trigger_enter(Collider& other) override;

    static void bind(OperationTable<helcopterlanding>& ops);
};

}  // namespace sr
