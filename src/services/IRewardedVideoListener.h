#pragma once

namespace sr {

// Told when the player has watched a rewarded video to the end.
class IRewardedVideoListener {
  public:
    virtual ~IRewardedVideoListener() = default;
    virtual void RewardedVideoComplete() = 0;
};

}  // namespace sr
