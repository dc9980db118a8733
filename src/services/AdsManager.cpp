/*
 * Keeps a single ads manager alive across scenes and connects the game to the ad mediation
 * service. awake() claims `Instance`, on_enable() subscribes to ad events and start() begins
 * initialisation, so the subscriptions are in place before its success event. That event loads the
 * first interstitial and rewarded video, and an interstitial that closes or fails to load asks for
 * another. A rewarded ad runs from CallRewardedAd() through the completion event to the stored
 * listener.
 */
#include "services/AdsManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/Toast.h"
#include "state/Analytics.h"

namespace sr {

AdMediation& AdsManager::sdk() const {
    return world().service_or_add<AdMediation>();
}

void AdsManager::awake() {
    // A second copy destroys its whole object and leaves `Instance` alone. The checks in
    // on_enable() and start() keep it from subscribing or initialising before it is gone.
    if (Instance) {
        world().destroy(game_object());
        return;
    }
    Instance = *this;
    game_object().dont_destroy_on_load();
}

void AdsManager::on_enable() {
    if (Instance.get() != this) return;  // a later copy on its way out
    AdMediation& ads = sdk();
    ads.subscribe(AdEvent::InterstitialFailedToLoad, {this, "LOAD_INTERSTITIAL"},
                  [this](int p) { LOAD_INTERSTITIAL(static_cast<AdPlacement>(p)); });
    ads.subscribe(AdEvent::InterstitialClosed, {this, "LOAD_INTERSTITIAL"},
                  [this](int p) { LOAD_INTERSTITIAL(static_cast<AdPlacement>(p)); });
    ads.subscribe(AdEvent::InitialisationSucceeded, {this, "InitialiseAds"},
                  [this] { InitialiseAds(); });
}

void AdsManager::start() {
    if (Instance.get() != this) return;
    sdk().initialise(true);
    // The check completes on a worker thread: it only reads the status and the SDK's own
    // object, and hands the result to the main thread.
    AnalyticsSdk& analytics = world().service_or_add<AnalyticsSdk>();
    World* w = &world();
    // The manager may be destroyed before the check ends, so the callback carries a Ref instead of
    // `this`. It is resolved only in the posted task, on the main thread, where null means there
    // is nobody left to store the result.
    Ref<AdsManager> self(*this);
    analytics.check_and_fix_dependencies_async([w, self, &analytics](int status) {
        if (status == AnalyticsSdk::kDependenciesAvailable) {
            const AnalyticsApp* app = analytics.default_app();
            w->post([self, app] {
                if (AdsManager* m = self.get()) m->analytics_app_ = app;
            });
        } else {
            log_error("Could not resolve all analytics dependencies: ", status);
        }
    });
}

void AdsManager::InitialiseAds() {
    sdk().load_interstitial(to_int(AdPlacement::Default));
    sdk().load_rewarded_video(to_int(AdPlacement::Default));
    // The listener is optional, and is told once both loads have been requested, not when they
    // have finished.
    if (IOnAdsInitialise* listener = AdsInitialiseCallbackObj.get()) listener->OnAdsInitialise();
}

void AdsManager::SHOW_INTERTITIAL(AdPlacement placeHolder) {
    AdMediation& ads = sdk();
    // With no ad available the call does nothing; it neither waits nor starts a load.
    if (ads.is_interstitial_available(to_int(placeHolder)))
        ads.show_interstitial(to_int(placeHolder));
}

void AdsManager::SHOW_BANNER(AdPlacement placeHolder) {
    AdMediation& ads = sdk();
    // The previous view is hidden and dropped first, so at most one banner is tracked and none
    // stays up without a handle to hide it.
    if (adsBannerView) {
        ads.hide_banner(*adsBannerView);
        adsBannerView.reset();
    }
    adsBannerView = ads.create_banner_view();
    ads.show_banner(to_int(placeHolder), *adsBannerView);
}

void AdsManager::HIDE_BANNER() {
    if (adsBannerView) sdk().hide_banner(*adsBannerView);
}

void AdsManager::HIDE_ALL_ADS() {
    sdk().hide_all();
}

void AdsManager::CallRewardedAd(Component* callingScript) {
    AdMediation& ads = sdk();
    if (ads.is_rewarded_video_available(to_int(AdPlacement::onReward))) {
        // A null caller keeps the listener from an earlier call. A component that does not
        // implement the interface casts to null, leaving no listener to notify.
        if (callingScript)
            RewardedcallbackObj =
                Ref<IRewardedVideoListener>(dynamic_cast<IRewardedVideoListener*>(callingScript));
        // Exactly one subscription, however often the flow runs.
        ads.unsubscribe(AdEvent::RewardedVideoCompleted, {this, "internalRewardedComplete"});
        // Subscribed before the video is shown, so its completion cannot be missed.
        ads.subscribe(AdEvent::RewardedVideoCompleted, {this, "internalRewardedComplete"},
                      [this](int p) { internalRewardedComplete(static_cast<AdPlacement>(p)); });
        SHOW_REWARDED(AdPlacement::onReward);
    } else {
        // The request is not remembered: a load starts for next time, and the player has to ask
        // again.
        LOAD_REWARDED();
        Toast::showToast("No Video is Availble, Please Try Later.");
    }
}

// The placement that comes with the event is not used; the load is for Default, sent as 27.
void AdsManager::LOAD_INTERSTITIAL(AdPlacement) {
    sdk().load_interstitial(to_int(AdPlacement::Default));
}

void AdsManager::LOAD_REWARDED() {
    sdk().load_rewarded_video(to_int(AdPlacement::Default));
}

void AdsManager::SHOW_REWARDED(AdPlacement placeHolder) {
    AdMediation& ads = sdk();
    if (ads.is_rewarded_video_available(to_int(placeHolder)))
        ads.show_rewarded_video(to_int(placeHolder));
}

void AdsManager::CallInterstitialAd(AdPlacement placeHolder) {
    SHOW_INTERTITIAL(placeHolder);
}

void AdsManager::CallBannerAd(AdPlacement placeHolder) {
    SHOW_BANNER(placeHolder);
}

void AdsManager::AnalyticsTestCall() {
    Analytics::LogEvent("TestEvents", "Test", "T");
}

void AdsManager::internalRewardedComplete(AdPlacement) {
    // The placement plays no part here: whoever the stored reference names is notified, and the
    // next video is requested after that.
    if (IRewardedVideoListener* listener = RewardedcallbackObj.get()) {
        listener->RewardedVideoComplete();
        LOAD_REWARDED();
    }
}

void AdsManager::bind(OperationTable<AdsManager>& ops) {
    ops.add("SHOW_INTERTITIAL", &AdsManager::SHOW_INTERTITIAL)
        .add("SHOW_BANNER", &AdsManager::SHOW_BANNER)
        .add("HIDE_BANNER", &AdsManager::HIDE_BANNER)
        .add("HIDE_ALL_ADS", &AdsManager::HIDE_ALL_ADS)
        .add("CallRewardedAd", &AdsManager::CallRewardedAd)
        .add("LOAD_INTERSTITIAL", &AdsManager::LOAD_INTERSTITIAL)
        .add("LOAD_REWARDED", &AdsManager::LOAD_REWARDED)
        .add("SHOW_REWARDED", &AdsManager::SHOW_REWARDED)
        .add("CallInterstitialAd", &AdsManager::CallInterstitialAd)
        .add("CallBannerAd", &AdsManager::CallBannerAd)
        .add("AnalyticsTestCall", &AdsManager::AnalyticsTestCall);
}

}  // namespace sr
