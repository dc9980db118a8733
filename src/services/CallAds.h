#pragma once
// The ad test panel: buttons that call the ad service, and the listener slots it fills.

#include "platform/core/Component.h"
#include "services/IOnAdsInitialise.h"
#include "services/IRewardedVideoListener.h"

namespace sr {

class Text;

class CallAds : public Component, public IRewardedVideoListener, public IOnAdsInitialise {
  public:
    Ref<Text> rewardText;

    void CallIntAd();
    void CallRewardedAd();
    void CallBannerAd();
    void CallBigBannerAd();
    void RewardedVideoComplete() override;
    void OnAdsInitialise() override;

    static void bind(OperationTable<CallAds>& ops);
};

}  // namespace sr
