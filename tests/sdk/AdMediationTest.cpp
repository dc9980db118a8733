/*
 * Drives the advert service through a simulated World and checks what it reports, when and to
 * whom. Tests using the fixture call make() first, which creates the service and subscribes
 * recorders that write into the shared log of seen events; most then call initialise(), which
 * leaves one entry there. Requests are made directly on the service, while their outcomes arrive
 * when the world is stepped, so a check often needs a step or run_for before it. The service's own
 * records give a second view of the same activity, including refusals that raise no event. Two
 * tests at the end work without the fixture, on the JSON log and on the parsing of settings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/sdk/AdMediation.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

// Loads are requested under kDefault and shown under the other placements. The expected strings
// contain these numbers literally, as in "load_interstitial 27 requested" or
// "interstitial_closed:1", so changing a constant means changing those strings too.
constexpr int kDefault = 27;
constexpr int kMainMenu = 1;
constexpr int kOnReward = 15;

// The defaults equal those parse_ad_settings gives for empty text. The load, show and video times
// are in seconds and fill is a share from 0 to 1, so settings(1, 0, 2) means every load is filled,
// completes in the next frame and an interstitial stays up for two seconds.
AdSettings settings(double fill = 1, double load = 1, double show = 2, double video = 5) {
    AdSettings s;
    s.fill = fill;
    s.load = load;
    s.show = show;
    s.video = video;
    return s;
}

// A world with the stand-in and a log of every event its handlers saw, as "event:placement".
class AdMediationTest : public ::testing::Test {
  protected:
    World world;
    // Null until make() runs. It points at the service returned by add_service, so a test must
    // call make() before touching it.
    AdMediation* ads = nullptr;
    std::vector<std::string> seen;

    // Subscribing happens before any initialise call, so the initialisation event is recorded too.
    // The recorders capture the fixture and append to its log in the order their handlers are
    // called.
    void make(AdSettings s) {
        ads = &world.add_service<AdMediation>(s);
        for (AdEvent e : {AdEvent::InterstitialClosed, AdEvent::InterstitialFailedToLoad,
                          AdEvent::RewardedVideoCompleted})
            ads->subscribe(e, {nullptr, "recorder"}, [this, e](int p) {
                seen.push_back(std::string(to_string(e)) + ":" + std::to_string(p));
            });
        // This event carries no placement, so it needs a handler without a parameter and cannot
        // join the loop above.
        ads->subscribe(AdEvent::InitialisationSucceeded, {nullptr, "recorder"},
                       [this] { seen.push_back("initialised"); });
    }
    // The step is needed because success is reported in the frame, not inside the call. Afterwards
    // the log holds just "initialised", which is why later tests expect a size of 1 when nothing
    // else has been reported.
    void initialise() {
        ads->initialise(true);
        world.step(1);
    }
    // The records' ops and results, from `from` on, as "op result".
    std::vector<std::string> trail(std::size_t from = 0) const {
        // Passing the record count taken earlier as the start limits the result to what happened
        // since. Subscription records are left out, so the expected lists don't depend on how many
        // recorders make() sets up.
        std::vector<std::string> out;
        for (std::size_t i = from; i < ads->records().size(); ++i) {
            const AdRecord& r = ads->records()[i];
            if (r.op == "subscribe" || r.op == "unsubscribe") continue;
            // A record without a placement gives "op result" with no number between, while one
            // with a placement gives, for example, "show_interstitial 1 shown".
            out.push_back(r.op + (r.placement ? " " + std::to_string(*r.placement) : "") + " " +
                          r.result);
        }
        return out;
    }
};

TEST_F(AdMediationTest, InitialisationIsReportedInTheFrameNotInsideTheCall) {
    make(settings());
    ads->initialise(true);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(ads->initialised());
    world.step(1);
    EXPECT_EQ(seen, std::vector<std::string>{"initialised"});
    EXPECT_TRUE(ads->initialised());
    EXPECT_TRUE(ads->consent());
    // The count stays at 1 because the log already holds the first report; a repeated report would
    // make it 2.
    ads->initialise(true);
    world.step(1);
    EXPECT_EQ(seen.size(), 1u) << "a second initialise reports nothing";
}

TEST_F(AdMediationTest, LoadsCompleteAfterTheLoadTimeOfRealTimeEvenWhileTheGameIsFrozen) {
    make(settings(1, 1));
    initialise();
    // With a time scale of 0 game time stands still, so only real time can finish the loads.
    world.time().time_scale = 0;
    ads->load_interstitial(kDefault);
    ads->load_rewarded_video(kDefault);
    // The load time is 1 second: 0.95 falls just short of it, and the further 0.1 brings the total
    // to 1.05, just past it.
    world.run_for(0.95);
    EXPECT_FALSE(ads->is_interstitial_available(kMainMenu));
    EXPECT_FALSE(ads->is_rewarded_video_available(kOnReward));
    world.run_for(0.1);
    // Loaded for Default, shown at the game's own placements.
    EXPECT_TRUE(ads->is_interstitial_available(kMainMenu));
    EXPECT_TRUE(ads->is_interstitial_available(9));
    EXPECT_TRUE(ads->is_rewarded_video_available(kOnReward));
}

TEST_F(AdMediationTest, AnInterstitialShowsAsAnOverlayAndReportsClosedAfterTheShowTime) {
    make(settings(1, 0, 2));
    initialise();
    // Taken after initialising, so the trail compared below starts at the load request.
    std::size_t mark = ads->records().size();
    ads->load_interstitial(kDefault);
    world.step(1);
    ads->show_interstitial(kMainMenu);
    ASSERT_TRUE(ads->overlay());
    EXPECT_EQ(ads->overlay()->format, AdFormat::Interstitial);
    EXPECT_EQ(ads->overlay()->placement, kMainMenu);
    EXPECT_FALSE(ads->is_interstitial_available(kMainMenu)) << "showing uses the loaded ad";
    world.time().time_scale = 0;
    // Of the 2 seconds of show time 1.9 have passed, leaving about 0.1; the tolerance allows for
    // time advancing in whole frames. The next 0.15 brings the total to 2.05 and closes the
    // advert.
    world.run_for(1.9);
    ASSERT_TRUE(ads->overlay());
    EXPECT_NEAR(ads->overlay()->remaining, 0.1, 0.02);
    EXPECT_EQ(seen.size(), 1u);
    world.run_for(0.15);
    EXPECT_FALSE(ads->overlay());
    EXPECT_EQ(seen.back(), "interstitial_closed:1");
    // The availability query made while the advert was up is recorded as well, so adding or
    // removing such a query in this test changes the list. The load appears twice, once as
    // requested and once as loaded.
    EXPECT_EQ(trail(mark), (std::vector<std::string>{
                               "load_interstitial 27 requested",
                               "load_interstitial 27 loaded",
                               "show_interstitial 1 shown",
                               "interstitial_available 1 false",
                               "interstitial_closed 1 event",
                           }));
}

TEST_F(AdMediationTest, ShowingWithNothingLoadedDoesNothingAndRequestsNothing) {
    make(settings());
    initialise();
    std::size_t mark = ads->records().size();
    ads->show_interstitial(kMainMenu);
    ads->show_rewarded_video(kOnReward);
    // Ten seconds is longer than a load followed by either kind of advert, so a request started
    // behind the refused shows would have surfaced by now.
    world.run_for(10);
    EXPECT_FALSE(ads->overlay());
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(trail(mark), (std::vector<std::string>{"show_interstitial 1 not_available",
                                                     "show_rewarded_video 15 not_available"}));
}

TEST_F(AdMediationTest, ARewardedVideoCompletesAfterItsLengthUnlessSkipped) {
    make(settings(1, 0, 2, 5));
    initialise();
    ads->load_rewarded_video(kDefault);
    world.step(1);
    ads->show_rewarded_video(kOnReward);
    // The video lasts 5 seconds: at 4.9 nothing has been reported beyond initialisation, and at
    // 5.1 the completion has.
    world.run_for(4.9);
    EXPECT_EQ(seen.size(), 1u);
    world.run_for(0.2);
    EXPECT_EQ(seen.back(), "rewarded_video_completed:15");

    ads->load_rewarded_video(kDefault);
    world.step(1);
    ads->show_rewarded_video(kOnReward);
    world.run_for(1);
    ads->skip();
    EXPECT_FALSE(ads->overlay());
    // Runs well past the 4 seconds the skipped video had left, so a late completion would be
    // caught. The two entries in the log are the initialisation and the first video's completion.
    world.run_for(10);
    EXPECT_EQ(seen.size(), 2u) << "a skipped video pays nothing";
    EXPECT_EQ(ads->records().back().result, "rewarded_video_skipped");
}

TEST_F(AdMediationTest, OneAdvertAtATime) {
    make(settings(1, 0, 2, 5));
    initialise();
    ads->load_interstitial(kDefault);
    ads->load_rewarded_video(kDefault);
    world.step(1);
    ads->show_interstitial(kMainMenu);
    // The interstitial still holds the single overlay, so this show is refused as "busy" without
    // using up the loaded video.
    ads->show_rewarded_video(kOnReward);
    EXPECT_EQ(ads->records().back().result, "busy");
    EXPECT_TRUE(ads->is_rewarded_video_available(kOnReward)) << "the refused show kept its ad";
    ads->skip();  // an interstitial closes at once, reported in the frame
    EXPECT_EQ(seen.size(), 1u) << "no handler runs inside skip()";
    world.step(1);
    EXPECT_EQ(seen.back(), "interstitial_closed:1");
}

TEST_F(AdMediationTest, UnfilledLoadsReportFailureForInterstitialsAndAReloadPerFailure) {
    make(settings(0, 0.5));
    // What the ad service does: a new load for every failure event.
    ads->subscribe(AdEvent::InterstitialFailedToLoad, {nullptr, "LOAD_INTERSTITIAL"},
                   [this](int) { ads->load_interstitial(kDefault); });
    // The reloading handler is already subscribed here, so it hears the very first failure.
    initialise();
    ads->load_interstitial(kDefault);
    ads->load_rewarded_video(kDefault);
    // Failures fall at about 0.5, 1.0 and 1.5 seconds. Each starts a new load, and the fourth
    // request is still pending at 1.6, hence one more request than failures: 4 against 3.
    world.run_for(1.6);  // three load rounds of 0.5 s
    int requests = 0, failures = 0;
    for (const AdRecord& r : ads->records()) {
        if (r.op == "load_interstitial" && r.result == "requested") ++requests;
        if (r.op == "interstitial_failed_to_load") ++failures;
    }
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(requests, failures + 1);
    EXPECT_FALSE(ads->is_interstitial_available(kMainMenu));
    EXPECT_FALSE(ads->is_rewarded_video_available(kOnReward));
    for (const std::string& s : seen)
        EXPECT_EQ(s.find("rewarded"), std::string::npos) << "no event for a rewarded no-fill";
}

TEST_F(AdMediationTest, PartialFillIsRepeatableWithItsSeedAndLeavesTheSharedGeneratorAlone) {
    make(settings(0.5, 0));
    initialise();
    auto run = [&] {
        // Reseeding at the start of each run is what makes two runs comparable, as the service's
        // generator would otherwise carry on from where the last run ended.
        ads->seed(42);
        std::string fills;
        for (int i = 0; i < 40; ++i) {
            ads->load_interstitial(kDefault);
            world.step(1);
            bool filled = ads->is_interstitial_available(kMainMenu);
            fills += filled ? '1' : '0';
            // A filled advert must be used up, or the next load would be refused as
            // "already_loaded" and decide no new fill. The skip frees the overlay, so the next
            // show isn't refused as "busy".
            if (filled) {
                ads->show_interstitial(kMainMenu);
                ads->skip();
            }
        }
        return fills;
    };
    // Notes the first value the shared generator gives after seed 7, then seeds it again. If the
    // run draws nothing from it, the next value is still that first one.
    Random::seed(7);
    float expected = Random::value();
    Random::seed(7);
    std::string first = run();
    EXPECT_EQ(Random::value(), expected) << "forty partial fills drew nothing from the game's";
    EXPECT_EQ(run(), first);
    // Both outcomes must occur within the forty loads; a run of all fills or all failures would
    // repeat equally well and prove nothing about partial fill.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

TEST_F(AdMediationTest, LoadsBeforeInitialisationAndRepeatedLoadsAreRefused) {
    make(settings(1, 1));
    // Refused at once and recorded, so the result can be read without stepping the world.
    ads->load_interstitial(kDefault);
    EXPECT_EQ(ads->records().back().result, "not_initialised");
    initialise();
    ads->load_interstitial(kDefault);
    ads->load_interstitial(kDefault);
    EXPECT_EQ(ads->records().back().result, "already_loading");
    // Passes the load time of 1 second, which turns the refusal from "already_loading" into
    // "already_loaded".
    world.run_for(1.1);
    ads->load_interstitial(kDefault);
    EXPECT_EQ(ads->records().back().result, "already_loaded");
}

TEST_F(AdMediationTest, SubscribingTwiceCallsTwiceAndUnsubscribeFirstKeepsOne) {
    make(settings(1, 0, 2, 0));
    initialise();
    int calls = 0;
    AdHandlerKey key{nullptr, "internalRewardedComplete"};
    auto handler = [&](int) { ++calls; };
    ads->subscribe(AdEvent::RewardedVideoCompleted, key, handler);
    // The same key and handler are added again, not merged: the count becomes 2.
    ads->subscribe(AdEvent::RewardedVideoCompleted, key, handler);
    EXPECT_EQ(ads->subscription_count(AdEvent::RewardedVideoCompleted, key), 2);
    // The ad service's pattern, three times over.
    for (int i = 0; i < 3; ++i) {
        // More removals than there are subscriptions, so the later ones find nothing and must do
        // no harm. The single subscribe that follows then leaves exactly one, whatever the count
        // was before the round.
        ads->unsubscribe(AdEvent::RewardedVideoCompleted, key);
        ads->unsubscribe(AdEvent::RewardedVideoCompleted, key);
        ads->unsubscribe(AdEvent::RewardedVideoCompleted, key);
        ads->subscribe(AdEvent::RewardedVideoCompleted, key, handler);
    }
    EXPECT_EQ(ads->subscription_count(AdEvent::RewardedVideoCompleted, key), 1);
    EXPECT_FALSE(ads->unsubscribe(AdEvent::InterstitialClosed, key)) << "other events apart";
    ads->load_rewarded_video(kDefault);
    world.step(1);
    ads->show_rewarded_video(kOnReward);
    world.step(2);
    EXPECT_EQ(calls, 1);

    // A handler that takes a placement is refused for an event that has none to give.
    EXPECT_THROW(ads->subscribe(AdEvent::InitialisationSucceeded, key, handler),
                 std::invalid_argument);
}

TEST_F(AdMediationTest, HandlersOfDestroyedObjectsAreDroppedAndEventsRaisedByHandlersWait) {
    make(settings(1, 0, 0));
    initialise();
    GameObject& owner = world.create_object("listener");
    int owner_calls = 0;
    ads->subscribe(AdEvent::InterstitialClosed, {&owner, "closed"}, [&] { ++owner_calls; });
    // A handler that loads and shows again: its events must come in a later frame.
    int chain = 0;
    // The handler only requests the load; the second show is made by the test body after the
    // reload completes. The limit of 3 stops an endless chain of reloads, and this test reaches 2.
    ads->subscribe(AdEvent::InterstitialClosed, {nullptr, "again"}, [&] {
        if (++chain < 3) {
            ads->load_interstitial(kDefault);
        }
    });
    ads->subscribe(AdEvent::InitialisationSucceeded, {nullptr, "unused"}, [] {});
    ads->load_interstitial(kDefault);
    world.step(1);
    ads->show_interstitial(kMainMenu);
    world.step(1);
    EXPECT_EQ(owner_calls, 1);
    EXPECT_EQ(chain, 1);
    world.destroy(owner);
    world.step(1);  // the reload completes
    ads->show_interstitial(kMainMenu);
    world.step(1);
    EXPECT_EQ(chain, 2);
    EXPECT_EQ(owner_calls, 1) << "the destroyed listener is not called";
    EXPECT_EQ(ads->subscription_count(AdEvent::InterstitialClosed, {&owner, "closed"}), 0);
}

TEST_F(AdMediationTest, AFaultInOneHandlerDoesNotStopTheOthers) {
    make(settings(1, 0, 0));
    initialise();
    ads->subscribe(AdEvent::InterstitialClosed, {nullptr, "faulty"},
                   [] { throw std::runtime_error("listener broke"); });
    ads->load_interstitial(kDefault);
    world.step(1);
    // Set up before the step, because the handler throws while the frame delivers its events and
    // not inside the show call.
    test::LogCapture log;
    ads->show_interstitial(kMainMenu);
    world.step(1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "listener broke"));
    EXPECT_EQ(seen.back(), "interstitial_closed:1");
}

TEST_F(AdMediationTest, BannerViews) {
    // Banner views are created, shown and hidden here without initialising the service first.
    make(settings());
    int first = ads->create_banner_view();
    int second = ads->create_banner_view();
    EXPECT_NE(first, second);
    const BannerView* v = ads->banner_view(first);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->visible);
    EXPECT_GT(v->width, 0);
    EXPECT_GT(v->height, 0);

    ads->show_banner(kMainMenu, first);
    ads->show_banner(6, second);
    EXPECT_EQ(ads->visible_banners().size(), 2u);
    ads->hide_banner(first);
    ads->hide_banner(first);  // hiding again is harmless
    ASSERT_EQ(ads->visible_banners().size(), 1u);
    EXPECT_EQ(ads->visible_banners()[0].id, second);
    EXPECT_EQ(ads->visible_banners()[0].placement, 6);
    EXPECT_EQ(ads->banner_view(first)->placement, kMainMenu) << "a hidden view keeps its banner";

    test::LogCapture log;
    // No view has the id 99. Showing and hiding it each log one message, giving the count of 2,
    // and the visible banners stay as they were.
    ads->show_banner(kMainMenu, 99);
    ads->hide_banner(99);
    EXPECT_EQ(log.count("never created"), 2);
    EXPECT_EQ(ads->visible_banners().size(), 1u);

    // The first view is visible again, now at placement 4, and the second was never hidden, so
    // hiding everything counts 2.
    ads->show_banner(4, first);
    ads->hide_all();
    EXPECT_TRUE(ads->visible_banners().empty());
    EXPECT_EQ(ads->records().back().result, "hid 2 banners");
}

TEST_F(AdMediationTest, HideAllTakesEveryAdvertOffTheScreen) {
    make(settings(1, 0, 2, 5));
    initialise();
    struct Case {
        AdFormat format;
        const char* result;
        const char* event;  // what the handlers hear next frame, "" for nothing
    } cases[] = {
        {AdFormat::Interstitial, "hid 1 banners, interstitial_closed", "interstitial_closed:1"},
        {AdFormat::RewardedVideo, "hid 1 banners, rewarded_video_skipped", ""},
    };
    for (const Case& c : cases) {
        // Each pass makes its own banner. The one from the pass before is already hidden, so the
        // result says 1 in both cases.
        int view = ads->create_banner_view();
        ads->show_banner(kMainMenu, view);
        if (c.format == AdFormat::Interstitial) {
            ads->load_interstitial(kDefault);
            world.step(1);
            ads->show_interstitial(kMainMenu);
        } else {
            ads->load_rewarded_video(kDefault);
            world.step(1);
            ads->show_rewarded_video(kMainMenu);
        }
        ASSERT_TRUE(ads->overlay());
        // Drops the initialisation entry and anything left from the pass before, so the comparison
        // below sees only what hide_all causes.
        seen.clear();
        ads->hide_all();
        EXPECT_FALSE(ads->overlay()) << c.result;
        EXPECT_TRUE(ads->visible_banners().empty()) << c.result;
        EXPECT_EQ(ads->records().back().result, c.result);
        // Six seconds outlasts both the 2 second interstitial and the 5 second video, so a second
        // close or a late completion would show up in the log.
        world.run_for(6);
        EXPECT_EQ(seen, std::string(c.event).empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.event})
            << "reported once, and a skipped video never completes";
    }
    ads->hide_all();
    EXPECT_EQ(ads->records().back().result, "hid 0 banners");
}

TEST_F(AdMediationTest, ABannerViewHiddenAndReplacedIsRemoved) {
    make(settings());
    // What the ad service does for every banner: hide the old view, make a new one.
    int view = ads->create_banner_view();
    ads->show_banner(kMainMenu, view);
    int shown_again = ads->create_banner_view();
    ads->show_banner(6, shown_again);
    // Hiding alone doesn't remove a view; that happens when another is created while it is hidden.
    // This one is visible again before the next creation, so it survives all fifty rounds.
    ads->hide_banner(shown_again);
    ads->show_banner(6, shown_again);  // shown again: stays
    for (int i = 0; i < 50; ++i) {
        ads->hide_banner(view);
        int next = ads->create_banner_view();
        EXPECT_EQ(ads->banner_view(view), nullptr) << "the replaced view is gone";
        view = next;
        ads->show_banner(kMainMenu, view);
    }
    EXPECT_NE(ads->banner_view(shown_again), nullptr);
    // The two are the last view made in the loop and the one shown again; the replaced views have
    // not piled up.
    EXPECT_EQ(ads->visible_banners().size(), 2u);

    // A view made but not shown yet is no replaced view.
    int fresh = ads->create_banner_view();
    ads->create_banner_view();
    EXPECT_NE(ads->banner_view(fresh), nullptr);

    // Both remaining views are now hidden, so a single creation removes the two of them.
    ads->hide_all();
    ads->create_banner_view();
    EXPECT_EQ(ads->banner_view(view), nullptr);
    EXPECT_EQ(ads->banner_view(shown_again), nullptr);
    test::LogCapture log;
    // A removed id is told apart from one that never existed: the message speaks of a replaced
    // view, where an unknown id gives "never created".
    ads->show_banner(kMainMenu, view);
    EXPECT_TRUE(log.contains(LogLevel::Error, "replaced"));
}

TEST(AdMediationLogTest, EveryRequestAndEventIsAJsonLine) {
    test::TempDir dir;
    const std::string path = dir.file("ads.jsonl");
    {
        // The inner block destroys the world, and the service with it, before the file is read
        // back.
        World world;
        auto& ads = world.add_service<AdMediation>(settings(1, 0, 0), path);
        ads.initialise(true);
        world.step(1);
        ads.load_interstitial(kDefault);
        world.step(1);
        ads.show_interstitial(kMainMenu);
        world.step(1);
    }
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    std::vector<std::string> ops;
    for (auto& j : lines) {
        ASSERT_TRUE(j["t"].is_number());
        ASSERT_TRUE(j["frame"].is_number_integer());
        ASSERT_TRUE(j["result"].is_string());
        // A record without a placement has a JSON null there, which becomes the word "null"; a
        // number is dumped as its digits, giving "load_interstitial 27".
        ops.push_back(j["op"].get<std::string>() + " " +
                      (j["placement"].is_null() ? "null" : j["placement"].dump()));
    }
    EXPECT_EQ(ops, (std::vector<std::string>{"initialise null", "initialisation_succeeded null",
                                             "load_interstitial 27", "load_interstitial 27",
                                             "show_interstitial 1", "interstitial_closed 1"}));
    // Initialising happens in frame 0 and is reported in frame 1. The load is requested in frame 1
    // and completes in 2, where the show is made, and the close arrives in frame 3.
    EXPECT_EQ(lines[1]["frame"], 1);
    EXPECT_EQ(lines.back()["frame"], 3);

    // The folder doesn't exist, and the constructor throws instead of creating it or running
    // without a log.
    EXPECT_THROW(AdMediation(settings(), dir.file("missing/folder/ads.jsonl")), std::runtime_error);
}

TEST(AdSettingsTest, ParsesKeyValuePairsOverTheDefaults) {
    AdSettings d = parse_ad_settings("");
    EXPECT_EQ(d.fill, 1.0);
    EXPECT_EQ(d.load, 1.0);
    EXPECT_EQ(d.show, 2.0);
    EXPECT_EQ(d.video, 5.0);
    AdSettings s = parse_ad_settings("fill=0.8,load=1,show=2");
    EXPECT_DOUBLE_EQ(s.fill, 0.8);
    // Spaces around items, keys and values are ignored, and a setting that isn't named keeps its
    // default.
    AdSettings t = parse_ad_settings(" show = 0.5 , video=30 ");
    EXPECT_EQ(t.show, 0.5);
    EXPECT_EQ(t.video, 30);
    EXPECT_EQ(t.fill, 1.0);

    struct Bad {
        const char* text;
        const char* message_part;
    };
    // Each text breaks one rule and is paired with a part of the message that must name the
    // problem. Words such as "nan" and "inf", which number parsers commonly accept, are refused,
    // and so are trailing characters as in "0.5x".
    const Bad bad[] = {
        {"fill=1.5", "\"fill\" must be a number from 0 to 1"},
        {"fill=-0.1", "\"fill\""},
        {"load=-1", "\"load\""},
        {"show=abc", "\"show\""},
        {"video=nan", "\"video\""},
        {"load=inf", "\"load\""},
        {"load=", "\"load\""},
        {"speed=2", "unknown ad setting \"speed\""},
        {"fill", "not of the form key=value"},
        {"fill=0.5,,load=1", "empty item"},
        {"fill=0.5,fill=0.6", "given twice"},
        {"fill=0.5x", "\"fill\""},
    };
    for (const Bad& b : bad) {
        try {
            parse_ad_settings(b.text);
            // Reached only if the parser didn't throw. An exception of another type isn't caught
            // here and fails the test by itself.
            ADD_FAILURE() << b.text << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(b.message_part), std::string::npos)
                << b.text << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace sr
