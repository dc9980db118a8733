#pragma once
// The rate-us prompt: every fourth report of a played level opens it, unless the player has
// already answered it (rated, or said not now). The first instance keeps its object across
// scene loads; later copies remove theirs.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "state/Statics.h"

namespace sr {

class SC_Manager : public Component {
  public:
    static inline Ref<SC_Manager>& SC_Instance = statics().rate.SC_Instance;
    static inline bool& ShowRateUs = statics().rate.ShowRateUs;

    Ref<GameObject> RPU_Root;
    Ref<GameObject> RPU_Panel;
    Ref<GameObject> RPU_RateButton;
    Ref<GameObject> RPU_NotNowButton;
    int LevelsUnlocked = 1;
    int RPU_LevelsPlayed = 0;

    void start() override;

    void RateUsPanelEvent();
    void RPU_NotNow();
    void RPU_RateUS();

    static void bind(OperationTable<SC_Manager>& ops);

  private:
    Routine RPU_NotNowWait();
    Routine RPU_RateUsWait();
    void read_keys();
    void set_buttons(bool interactable);
    void answer();
};

}  // namespace sr
