/*
 * Checks the timing of the way from the splash scene (0) to the main menu (1), and two small
 * loading effects, a spinner and changing hints. Timed changes are mostly pinned by looking 0.05 s
 * before and after the expected moment, counted from a t0 taken once the scene is running. The
 * static flags DirectLS and isSecondLoad choose how the entry screen behaves, so a test sets them
 * before it loads the menu scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "menu/MenuFixture.h"
#include "menu/RotateLoading.h"
#include "menu/hintLoading.h"
#include "menu/loading.h"
#include "menu/splash.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace sr::test {
namespace {

class SplashLoadingTest : public MenuFixture {
  protected:
    // Registers the scenes but loads none, so a test can still add services or set flags first.
    // The stored 1 keeps the welcome panel closed.
    void SetUp() override {
        PrefsStore::SetInt(keys::ClaimReward, 1);
        register_scenes();
    }
    // Needs the splash scene to be loaded and built, since the lookup result is dereferenced at
    // once.
    splash& splash_component() { return *world.find_object_of_type<splash>(); }
};

TEST_F(SplashLoadingTest, TheSplashLoadsTheMenuAfterOneAndAHalfSeconds) {
    world.load_scene(0);
    world.step(2);  // built, then started
    // The wait began during the step just run, so its zero point lies one frame before now().
    double t0 = now() - world.config().frame_dt;
    EXPECT_TRUE(on(splash_component().loading));
    run_until(t0, 1.45);
    EXPECT_EQ(world.active_scene().name(), "Splash");
    run_until(t0, 1.55);
    EXPECT_EQ(world.active_scene().name(), "MainMenu");
}

TEST_F(SplashLoadingTest, RetryOfflineShowsThePopupAndOnlineLoadsTheMenuLater) {
    DeviceSettings offline;
    offline.offline = true;
    world.add_service<DeviceInfo>(offline);
    world.load_scene(0);
    world.step();
    splash& s = splash_component();
    s.InternetConnectionPopup->set_active(true);
    world.step();
    // Offline, the button only puts the popup up again.
    s.InternetConnectionPopup->set_active(false);
    s.RetryConnection();
    EXPECT_TRUE(on(s.InternetConnectionPopup));
    // One second stays short of the timed hand-over at 1.5 s, so a menu appearing here could only
    // come from the retry.
    world.run_for(1.0);
    EXPECT_EQ(world.active_scene().name(), "Splash");
}

TEST_F(SplashLoadingTest, RetryOnlineWaitsSixAndAHalfSeconds) {
    namespace fs = std::filesystem;
    // A made-up file tree stands in for the device's network state: a default route through eth0
    // and an interface reported as up. DeviceInfo is pointed at this root, so the result does not
    // depend on the machine running the test.
    TempDir root;
    fs::create_directories(root.path() / "proc/net");
    std::ofstream(root.path() / "proc/net/route")
        << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        << "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    fs::create_directories(root.path() / "sys/class/net/eth0");
    std::ofstream(root.path() / "sys/class/net/eth0/operstate") << "up\n";
    world.add_service<DeviceInfo>(DeviceSettings{}, root.path().string());

    // Without the timed hand-over, only the retry path loads the menu.
    world.load_scene(0);
    world.step(2);
    splash& s = splash_component();
    s.stop_all_routines();
    s.InternetConnectionPopup->set_active(true);
    // The popup gets a frame on screen before its button is clicked.
    world.step();
    ASSERT_TRUE(click("Retry"));
    // The retry runs in stages counted from the click: the popup is gone by 2.05 s, the consent
    // screen is up by 4.05 s, and the menu loads between 6.45 and 6.55 s.
    double t0 = now();
    run_until(t0, 2.05);
    EXPECT_FALSE(on(s.InternetConnectionPopup));
    run_until(t0, 4.05);
    EXPECT_TRUE(on(s.Consent));
    run_until(t0, 6.45);
    EXPECT_EQ(world.active_scene().name(), "Splash");
    run_until(t0, 6.55);
    EXPECT_EQ(world.active_scene().name(), "MainMenu");
}

TEST_F(SplashLoadingTest, TheFirstShowingHoldsTheDisclaimerForFiveSeconds) {
    world.load_scene(1);
    world.step();
    double t0 = now();
    auto& entry = *world.find_object_of_type<loading>();
    EXPECT_TRUE(on(entry.disclaimer));
    run_until(t0, 4.95);
    EXPECT_FALSE(on(menu().MMPanel));
    // The flag turns true together with the menu panel, not at load time, so a later load in the
    // same run takes the short way.
    EXPECT_FALSE(MMController::isSecondLoad);
    run_until(t0, 5.05);
    EXPECT_TRUE(on(menu().MMPanel));
    EXPECT_TRUE(MMController::isSecondLoad);
    EXPECT_FALSE(on(entry.disclaimer)) << "the entry screen has switched itself off";
    EXPECT_TRUE(active("ConsentPrefab"));
    // The fade still covers the menu when the panel appears and needs this extra time to clear.
    world.run_for(0.5);
    EXPECT_FALSE(panel_open(menu().FadePanel)) << "the screen ends uncovered";
}

TEST_F(SplashLoadingTest, BackFromALevelTheMenuIsThereInTheFirstFrame) {
    // Must be set before the load. The start of the scene uses it up, which is why it reads false
    // two steps later.
    MMController::DirectLS = true;
    world.load_scene(1);
    world.step(2);  // built, then the first frame of the scene
    EXPECT_TRUE(on(menu().MMPanel));
    EXPECT_FALSE(MMController::DirectLS);
    auto& entry = *world.find_object_of_type<loading>(true);
    EXPECT_FALSE(entry.disclaimer->active_self());
    EXPECT_FALSE(entry.get_component<Image>()->enabled());
    EXPECT_TRUE(entry.game_object().active_self()) << "only its image goes";
}

TEST_F(SplashLoadingTest, ALaterShowingSkipsTheDisclaimerText) {
    MMController::isSecondLoad = true;
    world.load_scene(1);
    world.step(2);
    auto& entry = *world.find_object_of_type<loading>();
    // The text is still there after the second step and goes in the third, so the two checks need
    // a step between them.
    EXPECT_TRUE(entry.disclaimer->transform().find("Text")->game_object().active_self());
    world.step();
    EXPECT_FALSE(entry.disclaimer->transform().find("Text")->game_object().active_self());
    // Counted from the frame that hid the text, the menu follows after about 1 s, where a first
    // showing takes 5 s.
    double t0 = now();
    run_until(t0, 0.95);
    EXPECT_FALSE(on(menu().MMPanel));
    run_until(t0, 1.05);
    EXPECT_TRUE(on(menu().MMPanel));
}

TEST_F(SplashLoadingTest, TheSpinnerTurnsPerFrameNotPerSecond) {
    GameObject& icon = world.create_object("Icon");
    icon.add_component<RotateLoading>().speed = 150;
    world.step();  // starts
    float before = icon.transform().local_euler_angles().z;
    world.step(10);
    // At speed 150 the icon turns 2 degrees a frame: 10 frames give 20, and the 0.1 s frame below
    // adds just 2 more, for 22.
    EXPECT_NEAR(icon.transform().local_euler_angles().z - before, 20, 1e-3);
    world.frame(0.1);  // a long frame turns it no further
    EXPECT_NEAR(icon.transform().local_euler_angles().z - before, 22, 1e-3);
}

TEST_F(SplashLoadingTest, LoadingHintsChangeEveryThreeSecondsAndWrapRound) {
    GameObject& overlay = world.create_object("Overlay");
    // The overlay is off while the hints and label are filled in, because switching it on shows
    // the first hint at once.
    overlay.set_active(false);
    GameObject& label = world.create_object("Hint", &overlay.transform());
    Text& text = label.add_component<Text>();
    auto& hints = overlay.add_component<hintLoading>();
    hints.hints = {"a", "b"};
    hints.hint_text = label;
    overlay.set_active(true);
    EXPECT_EQ(text.text(), "a");
    // With two hints the passes at 3, 6 and 9 s show b, nothing new, then a. The extra 0.05 s puts
    // each look just behind a pass.
    world.run_for(3.05);
    EXPECT_EQ(text.text(), "b");
    world.run_for(3.0);
    EXPECT_EQ(text.text(), "b") << "past the last one a pass shows nothing";
    world.run_for(3.0);
    EXPECT_EQ(text.text(), "a");

    // Frozen, hints keep coming on real time.
    world.run_for(1.0);
    // The next pass is due at 12 s. The clock stands at 10.05 s, so 2.05 s more reaches it even
    // though scaled time has stopped.
    Time::set_time_scale(0);
    world.run_for(2.05);
    EXPECT_EQ(text.text(), "b");
    // The time scale is static and would stay at 0 for whatever runs next in this process.
    Time::set_time_scale(1);
}

}  // namespace
}  // namespace sr::test
