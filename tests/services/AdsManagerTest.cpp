#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/ToastBridge.h"
#include "services/AdsManager.h"
#include "services/CallAds.h"
#include "state/Statics.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

// It is both a component and a listener, which is what CallRewardedAd needs: it takes a component
// and looks for the listener interface on it. Counting shows a reward given twice.
struct Listener : Component, IRewardedVideoListener {
    int rewards = 0;
    void RewardedVideoComplete() override { ++rewards; }
};

struct NotAListener : Component {};

// A splash-like scene with the ad service, on the SDK stand-in with fast, sure fills.
class AdsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Instance and the rewarded listener are static and would otherwise carry over from the
        // previous test's world.
        reset_statics();
        AdSettings s;
        s.fill = fill;
        // A load takes 1 second, an interstitial closes after 2 and a video ends after 5. The
        // waits of 1.1, 2.1 and 5.1 seconds in the tests go just past these.
        s.load = 1;
        s.show = 2;
        s.video = 5;
        // Both SDK services are in place before the scene loads, since the ad service turns to
        // them as it starts.
        sdk = &world.add_service<AdMediation>(s);
        analytics = &world.add_service<AnalyticsSdk>();
        world.add_scene("Splash", [](World& w, Scene&) {
            w.create_object("AdsManager").add_component<AdsManager>();
        });
        world.load_scene(0);
        world.step(3);  // the scene builds, the service starts, the SDK reports it is up
    }
    void TearDown() override { reset_statics(); }

    AdsManager& ads() { return *AdsManager::Instance; }
    // Ops and results of the SDK's records from `from` on, without availability questions
    // and subscriptions.
    std::vector<std::string> requests(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < sdk->records().size(); ++i) {
            const AdRecord& r = sdk->records()[i];
            if (r.op.find("available") != std::string::npos ||
                r.op.find("subscribe") != std::string::npos)
                continue;
            // Builds lines such as "interstitial_closed 4 event". The placement is left out where
            // a record has none, as in "create_banner_view view 1".
            out.push_back(r.op + (r.placement ? " " + std::to_string(*r.placement) : "") + " " +
                          r.result);
        }
        return out;
    }
    // An empty result matches records with any result.
    int count(std::string_view op, std::string_view result = {}) const {
        int n = 0;
        for (const AdRecord& r : sdk->records())
            if (r.op == op && (result.empty() || r.result == result)) ++n;
        return n;
    }
    // Load requests the service made, whatever the SDK answered (not the SDK's completions).
    int load_calls(std::string_view op) const {
        // The SDK files its completions under the same op as the request, so they are taken off.
        // One request that was then filled gives two records, and 2 - 1 = 1 call.
        return count(op) - count(op, "loaded") - count(op, "no_fill");
    }
    void until_loaded() { world.run_for(1.1); }

    double fill = 1;
    World world;
    AdMediation* sdk = nullptr;
    AnalyticsSdk* analytics = nullptr;
};

TEST_F(AdsManagerTest, StartsTheSdksAndRequestsTheFirstLoadsAtDefault) {
    ASSERT_TRUE(AdsManager::Instance);
    EXPECT_TRUE(sdk->initialised());
    EXPECT_TRUE(sdk->consent());
    world.step();
    EXPECT_EQ(count("load_interstitial", "requested"), 1);
    EXPECT_EQ(count("load_rewarded_video", "requested"), 1);
    // Picks out the ops that begin with "load_"; whatever placement an ad is later shown at, its
    // load is requested at 27.
    for (const AdRecord& r : sdk->records())
        if (r.op.rfind("load_", 0) == 0) {
            EXPECT_EQ(r.placement, 27) << "every load goes to Default";
        }
    EXPECT_TRUE(ads().game_object().kept_across_loads());
}

TEST_F(AdsManagerTest, ASecondCopyRemovesItselfAndInstanceKeepsTheFirst) {
    AdsManager* first = AdsManager::Instance.get();
    // The first service survives the scene change, so for a moment there are two. The newcomer has
    // to go, and the first must keep exactly one subscription, or a single close would trigger two
    // loads.
    world.load_scene(0);  // the splash again brings a second copy
    world.step();
    EXPECT_EQ(AdsManager::Instance.get(), first);
    EXPECT_EQ(world.find_objects_of_type<AdsManager>().size(), 1u);
    EXPECT_EQ(sdk->subscription_count(AdEvent::InterstitialClosed, {first, "LOAD_INTERSTITIAL"}),
              1);
}

TEST_F(AdsManagerTest, ShowingBeforeAnythingIsLoadedShowsAndRequestsNothing) {
    // Taken without waiting for the loads to finish. As requests() skips availability questions,
    // an empty list means the service asked, got a no, and neither showed nor loaded anything.
    std::size_t from = sdk->records().size();
    ads().SHOW_INTERTITIAL(AdPlacement::OnPause);
    ads().SHOW_REWARDED(AdPlacement::onReward);
    EXPECT_TRUE(requests(from).empty());
    EXPECT_FALSE(sdk->overlay());
}

TEST_F(AdsManagerTest, InterstitialShowsAtItsPlacementAndEachCloseLoadsAnother) {
    world.step();
    until_loaded();
    ads().SHOW_INTERTITIAL(AdPlacement::OnSuccess);
    ASSERT_TRUE(sdk->overlay());
    EXPECT_EQ(sdk->overlay()->placement, 4);
    // Recorded after the show, so the list holds what the close causes: the ad closes at its own
    // placement 4, and the next load goes to 27.
    std::size_t from = sdk->records().size();
    world.run_for(2.1);
    EXPECT_EQ(requests(from), (std::vector<std::string>{"interstitial_closed 4 event",
                                                        "load_interstitial 27 requested"}));
}

TEST_F(AdsManagerTest, EachFailedLoadGivesOneNewLoad) {
    // Loads fail from here on. Failures come at about 1, 2 and 3 seconds and each one asks again,
    // which makes 1 + 3 = 4 requests with the last still open.
    AdSettings s = sdk->settings();
    s.fill = 0;
    sdk->set_settings(s);
    world.step();
    world.run_for(3.05);  // three failed loads, one second each
    EXPECT_EQ(count("interstitial_failed_to_load"), 3);
    EXPECT_EQ(count("load_interstitial", "requested"), 4) << "the first load and one per failure";
}

TEST_F(AdsManagerTest, TwoBannersInARowLeaveOneViewTheFirstHiddenBeforeTheSecondIsCreated) {
    std::size_t from = sdk->records().size();
    ads().SHOW_BANNER(AdPlacement::MainMenu);
    ads().SHOW_BANNER(AdPlacement::OnPause);
    // Each show hides the current view before creating its own, so the view numbers grow while one
    // banner stays visible. In the other order two banners would be up for a moment.
    EXPECT_EQ(requests(from), (std::vector<std::string>{
                                  "create_banner_view view 1", "show_banner 1 shown in view 1",
                                  "hide_banner 1 hidden view 1", "create_banner_view view 2",
                                  "show_banner 6 shown in view 2"}));
    EXPECT_EQ(sdk->visible_banners().size(), 1u);
    from = sdk->records().size();
    ads().HIDE_BANNER();
    ads().SHOW_BANNER(AdPlacement::OnFailure);
    // Entry 0 is the hide from HIDE_BANNER and entry 1 the one SHOW_BANNER does by itself,
    // although view 2 is already hidden. The new banner then becomes view 3.
    EXPECT_EQ(requests(from)[1], "hide_banner 6 hidden view 2")
        << "the hidden view is hidden again";
    EXPECT_EQ(ads().adsBannerView, 3);
}

TEST_F(AdsManagerTest, RewardedFlowTellsTheListenerOnceAndReloads) {
    world.step();
    until_loaded();
    auto& menu = world.create_object("Menu").add_component<Listener>();
    ads().CallRewardedAd(&menu);
    ads().CallRewardedAd(&menu);  // busy: the video is on
    ads().CallRewardedAd(&menu);
    // Three calls still leave one subscription; with more, a single video would reward the
    // listener several times.
    EXPECT_EQ(sdk->subscription_count(AdEvent::RewardedVideoCompleted,
                                      {&ads(), "internalRewardedComplete"}),
              1);
    // While the video plays nothing is available: the later calls ask for a load.
    int loads = load_calls("load_rewarded_video");
    world.run_for(5.1);
    EXPECT_EQ(menu.rewards, 1);
    EXPECT_EQ(load_calls("load_rewarded_video"), loads + 1)
        << "a completed video with a listener reloads";
}

TEST_F(AdsManagerTest, NoVideoAvailableShowsTheToastAndLoadsKeepingTheListener) {
    auto& menu = world.create_object("Menu").add_component<Listener>();
    // Set directly to stand for a listener left from an earlier video. With nothing loaded the
    // flow stops at the toast and a load request, before it would take over the new listener.
    AdsManager::RewardedcallbackObj = Ref<IRewardedVideoListener>(&menu);
    auto& other = world.create_object("Other").add_component<Listener>();
    ads().CallRewardedAd(&other);
    EXPECT_EQ(AdsManager::RewardedcallbackObj.get(), &menu);
    ASSERT_NE(world.service<ToastBridge>(), nullptr);
    EXPECT_EQ(world.service<ToastBridge>()->current()->message,
              "No Video is Availble, Please Try Later.");
    EXPECT_EQ(load_calls("load_rewarded_video"), 2) << "the first load and the flow's own";
}

TEST_F(AdsManagerTest, ListenerRulesForNoneAndForNonListeners) {
    world.step();
    until_loaded();
    auto& menu = world.create_object("Menu").add_component<Listener>();
    AdsManager::RewardedcallbackObj = Ref<IRewardedVideoListener>(&menu);
    // Passing null means "no new listener", so the earlier one is kept and rewarded.
    ads().CallRewardedAd(nullptr);
    world.run_for(5.1);
    EXPECT_EQ(menu.rewards, 1) << "none keeps the earlier listener";

    world.run_for(1.1);  // the reload
    auto& stranger = world.create_object("Stranger").add_component<NotAListener>();
    // A component without the interface clears the listener, unlike null. The video still plays,
    // but its end gives no reward and requests no load.
    ads().CallRewardedAd(&stranger);
    EXPECT_FALSE(AdsManager::RewardedcallbackObj);
    int loads = load_calls("load_rewarded_video");
    world.run_for(5.1);
    EXPECT_EQ(menu.rewards, 1) << "no reward";
    EXPECT_EQ(load_calls("load_rewarded_video"), loads) << "no reload";
}

TEST_F(AdsManagerTest, AnalyticsTestCallLogsItsEvent) {
    ads().AnalyticsTestCall();
    ASSERT_FALSE(analytics->events().empty());
    EXPECT_EQ(analytics->events().back().event, "TestEvents");
    EXPECT_EQ(analytics->events().back().parameter, "Test");
    EXPECT_EQ(analytics->events().back().value, "T");
}

TEST_F(AdsManagerTest, TestPanelShowsItsBannersAndTakesRewards) {
    world.step();
    until_loaded();
    GameObject& panel = world.create_object("CallAds");
    auto& call = panel.add_component<CallAds>();
    call.CallBigBannerAd();
    // Looking at entry 0 is enough because the previous banner is hidden before the next one is
    // shown.
    EXPECT_EQ(sdk->visible_banners().at(0).placement, 5);
    // Calls the method by its name, the way a bound button does.
    call_operation(call, "CallBannerAd");
    EXPECT_EQ(sdk->visible_banners().at(0).placement, 2);
    call.CallRewardedAd();
    // The panel registers itself as the listener. The cast selects its interface part, whose
    // address can differ from that of the component.
    EXPECT_EQ(AdsManager::RewardedcallbackObj.get(), static_cast<IRewardedVideoListener*>(&call));
}

TEST(AdsManagerAnalyticsTest, DependencyCheckOutcomes) {
    for (int status : {0, 3}) {
        reset_statics();
        test::LogCapture log;
        World world;
        world.add_service<AdMediation>();
        auto& analytics = world.add_service<AnalyticsSdk>();
        // Set before the service exists, because the service begins the dependency check when it
        // starts in the first step.
        analytics.set_dependency_status(status);
        world.create_object("AdsManager").add_component<AdsManager>();
        world.step();
        analytics.wait_for_checks();
        // The check ends on a worker thread; this second step gives work it posted to the main
        // thread a frame to run in.
        world.step();
        if (status == 0) {
            EXPECT_NE(AdsManager::Instance->analytics_app(), nullptr);
            EXPECT_FALSE(log.contains(LogLevel::Error, "dependencies"));
        } else {
            EXPECT_EQ(AdsManager::Instance->analytics_app(), nullptr);
            EXPECT_TRUE(
                log.contains(LogLevel::Error, "Could not resolve all analytics dependencies: 3"));
        }
        reset_statics();
    }
}

}  // namespace
}  // namespace sr
