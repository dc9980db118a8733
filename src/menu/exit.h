#pragma once
// The exit prompt that answers the device's back key in every scene. The first one keeps
// its object across scene loads; later copies remove theirs. While the prompt is open the
// game is frozen (time scale 0).

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "state/Statics.h"

namespace sr {

class exit : public Component {
  public:
    static inline Ref<GameObject>& instanc = statics().exit.instanc;

    Ref<GameObject> ExitPanel;
    bool exitcall = false;
    bool closepanel = false;

    void start() override;
    void update() override;

    void Exit();
    void exitclose();
    void Quit();

    static void bind(OperationTable<exit>& ops);

  private:
    Routine exit_interstitial();
};

}  // namespace sr
