#pragma once
// The game's one gateway to advertising, reached through AdsManager::Instance (callers test
// it first). It brings the ad and analytics SDKs up, keeps one interstitial and one rewarded
// video requested, shows interstitials and banners at the placements callers name (at most
// one banner view alive), and runs the rewarded-video flow. It lives once per run on an
// object kept across scene loads; a later copy removes its object.

#include <optional>

#include "platform/core/Component.h"
#include "services/AdPlacement.h"
#include "services/IOnAdsInitialise.h"
#include "services/IRewardedVideoListener.h"
#include "state/Statics.h"

namespace sr {

class AdMediation;
struct AnalyticsApp;

class AdsManager : public Component {
  public:
    static inline Ref<AdsManager>& Instance = statics().ads.Instance;
    static inline Ref<IRewardedVideoListener>& RewardedcallbackObj =
        statics().ads.RewardedcallbackObj;
    static inline Ref<IOnAdsInitialise>& AdsInitialiseCallbackObj =
        statics().ads.AdsInitialiseCallbackObj;

    std::optional<int> adsBannerView;  // the banner view on screen (or last shown)

    void awake() override;
    void on_enable() override;
    void start() override;

    void SHOW_INTERTITIAL(AdPlacement placeHolder);
    void SHOW_BANNER(AdPlacement placeHolder);
    void HIDE_BANNER();
    void HIDE_ALL_ADS();
    void CallRewardedAd(Component* callingScript);
    void LOAD_INTERSTITIAL(AdPlacement p);
    void LOAD_REWARDED();
    void SHOW_REWARDED(AdPlacement placeHolder);
    void CallInterstitialAd(AdPlacement placeHolder);
    void CallBannerAd(AdPlacement placeHolder);
    void AnalyticsTestCall();

    // Handlers registered with the ad SDK.
    void InitialiseAds();
    void internalRewardedComplete(AdPlacement p);

    // The analytics SDK's application object, once its dependency check reported 0.
    const AnalyticsApp* analytics_app() const { return analytics_app_; }

    static void bind(OperationTable<AdsManager>& ops);

  private:
    AdMediation& sdk() const;
    const AnalyticsApp* analytics_app_ = nullptr;
};

}  // namespace sr
