/*
 * Turns the panel's button presses into requests on the shared AdsManager and receives its
 * callbacks on the same component. The instance is tested on every call, so a press does nothing
 * while no manager exists. A rewarded request hands this component over as the calling script, and
 * RewardedVideoComplete shows the outcome in rewardText.
 */
#include "services/CallAds.h"

#include "platform/ui/Text.h"
#include "services/AdsManager.h"

namespace sr {

void CallAds::CallIntAd() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->SHOW_INTERTITIAL(AdPlacement::MainMenu);
}

void CallAds::CallRewardedAd() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->CallRewardedAd(this);
}

void CallAds::CallBannerAd() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->SHOW_BANNER(AdPlacement::SelectionScene);
}

void CallAds::CallBigBannerAd() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->SHOW_BANNER(AdPlacement::OnFailure);
}

// Uses rewardText without a test, so the panel must have it assigned before a rewarded video can
// complete.
void CallAds::RewardedVideoComplete() {
    rewardText->set_text("Reward Given via Listener");
}

void CallAds::OnAdsInitialise() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->SHOW_BANNER(AdPlacement::MainMenu);
}

void CallAds::bind(OperationTable<CallAds>& ops) {
    ops.add("CallIntAd", &CallAds::CallIntAd)
        .add("CallRewardedAd", &CallAds::CallRewardedAd)
        .add("CallBannerAd", &CallAds::CallBannerAd)
        .add("CallBigBannerAd", &CallAds::CallBigBannerAd)
        .add("RewardedVideoComplete", &CallAds::RewardedVideoComplete)
        .add("OnAdsInitialise", &CallAds::OnAdsInitialise);
}

}  // namespace sr
