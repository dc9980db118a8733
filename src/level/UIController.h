#pragma once
// The in-level controller of the gameplay scene. This holds what the level manager reaches
// today: the HUD, the extra-time offer and the two result entries. The opening sequence,
// pause, HUD counters and result panels come with the in-level flow.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class UIController : public Component {
  public:
    Ref<GameObject> InGameUI;
    Ref<GameObject> extraTime;
    Ref<GameObject> LevelCompleteP;
    Ref<GameObject> LevelFailedP;

    // Result entries called by the level manager's end sequences.
    void LevelComlete();
    void LevelFailed();

    static void bind(OperationTable<UIController>& ops);
};

}  // namespace sr
