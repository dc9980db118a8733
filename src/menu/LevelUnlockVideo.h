#pragma once
// UNLOCK NEXT on the level panel: the next level opens only for a rewarded video watched to
// the end. Watch() asks for the video (or shows the menu's no-video popup); the completed
// video opens one more level through the menu controller's RewardComplete.

#include "platform/core/Component.h"
#include "services/IRewardedVideoListener.h"

namespace sr {

class LevelUnlockVideo : public Component, public IRewardedVideoListener {
  public:
    void Watch();
    void RewardedVideoComplete() override;

    static void bind(OperationTable<LevelUnlockVideo>& ops);
};

}  // namespace sr
