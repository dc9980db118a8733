/*
 * Trades a rewarded video for the next level. Watch starts the video with this object as its
 * listener, and the level opens from RewardedVideoComplete, not from the press.
 */
#include "menu/LevelUnlockVideo.h"

#include "menu/MMController.h"
#include "platform/core/World.h"
#include "platform/sdk/AdMediation.h"
#include "services/AdsManager.h"
#include "state/Analytics.h"

namespace sr {

void LevelUnlockVideo::Watch() {
    AdMediation& sdk = world().service_or_add<AdMediation>();
    // Both the ads manager and a ready video are needed; if either is missing, no click is logged
    // and the popup opens instead.
    if (AdsManager::Instance && sdk.is_rewarded_video_available(to_int(AdPlacement::onReward))) {
        AdsManager::Instance->CallRewardedAd(this);
        Analytics::LogEvent("MainMenuEvents", "ButtonClick", "UnlockLevelVideo");
        return;
    }
    if (auto* menu = world().find_object_of_type<MMController>())
        if (menu->video_popup) menu->video_popup->set_active(true);
}

void LevelUnlockVideo::RewardedVideoComplete() {
    // The video may end after the menu was left: nothing opens then.
    if (auto* menu = world().find_object_of_type<MMController>()) menu->RewardComplete();
}

void LevelUnlockVideo::bind(OperationTable<LevelUnlockVideo>& ops) {
    ops.add("Watch", &LevelUnlockVideo::Watch);
}

}  // namespace sr
