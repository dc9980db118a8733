/*
 * Renders the game's own scenes into an offscreen window and judges the grabbed frames by their
 * pixels. One world goes from the splash to the main menu by running on, then gameplay is loaded
 * directly. At each stop a frame is grabbed and its variety of colour is compared with a
 * threshold, and the last frame is also searched for the level clock. Static state is reset around
 * the test because it outlives the world.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <tuple>

#include "content/GameScenes.h"
#include "level/GameManagerScript.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/ScreenshotWriter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/OffscreenWindow.h"
#include "state/Statics.h"

namespace sr {
namespace {

// Pixels that differ from the frame's commonest colour: a blank frame has none.
int varied_pixels(const FrameImage& img) {
    std::map<std::tuple<int, int, int>, int> counts;
    // Takes every second pixel both ways, so a 640 by 360 frame gives 57600 samples. The result
    // counts samples, not pixels.
    for (int y = 0; y < img.height; y += 2)
        for (int x = 0; x < img.width; x += 2) {
            test::Pixel p = test::pixel(img, x, y);
            // Dividing by 8 puts near shades together: 200 and 207 both give 25, while 208 gives
            // 26. Slight noise on a plain background thus adds little.
            ++counts[{p.r / 8, p.g / 8, p.b / 8}];
        }
    int total = 0, top = 0;
    for (auto& [c, n] : counts) {
        total += n;
        top = std::max(top, n);
    }
    return total - top;
}

// The game's own scenes in the window, from the splash.
class GameScenesRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_statics();
        // A fixed seed makes random choices repeat from run to run.
        Random::seed(5);
    }
    void TearDown() override { reset_statics(); }
};

TEST_F(GameScenesRenderTest, TheSplashMenuAndAGameplayFrameAreNotBlank) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 640, .height = 360});
    register_game_scenes(world);
    world.load_scene(0);
    world.step(10);
    ASSERT_EQ(world.active_scene().name(), "Splash");
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    EXPECT_GT(varied_pixels(img), 300) << "the splash";

    // The menu fades in from black.
    int menu = 0;
    // Up to 15 s of game time with a grab every half second. Frames count only once the menu scene
    // is active, so a lively splash cannot pass for it.
    for (int i = 0; i < 30 && menu <= 2000; ++i) {
        for (int f = 0; f < 5; ++f) world.frame(0.1);  // long frames: fewer to draw
        ASSERT_TRUE(window->grab_frame(img));
        if (world.active_scene().name() == "MainMenu") menu = varied_pixels(img);
    }
    EXPECT_GT(menu, 2000) << "the main menu";

    world.load_scene(2);
    world.run_for(1.0);
    ASSERT_EQ(world.active_scene().name(), "Gameplay");
    auto* gm = world.find_object_of_type<GameManagerScript>();
    ASSERT_NE(gm, nullptr);
    Text* timer = gm->timerText.get();
    ASSERT_NE(timer, nullptr);
    // The clock starts hidden or appears late, so wait up to 10 s of game time for it.
    for (int i = 0; i < 200 && !timer->game_object().active_in_hierarchy(); ++i) world.frame(0.05);
    ASSERT_TRUE(timer->game_object().active_in_hierarchy()) << "the HUD shows";
    world.step(1);
    ASSERT_TRUE(window->grab_frame(img));
    EXPECT_GT(varied_pixels(img), 2000) << "the gameplay view";
    // Saves the view to a folder only when the variable is set and not empty.
    if (const char* dir = std::getenv("SKYRAMP_RENDER_DUMP"); dir && *dir) {
        ScreenshotWriter writer(dir);
        writer.set_frame_grabber([&](FrameImage& f) { return window->grab_frame(f); });
        writer.save("gameplay.png");
    }
    EXPECT_GT(window->last_stats().meshes, 10) << "track pieces, the car";

    // The level clock is drawn where its text sits, at the top centre.
    Rect r = timer->game_object().get_component<RectTransform>()->screen_rect();
    // The text's screen rectangle indexes the image directly. Requiring over 225 in all three
    // channels leaves out coloured scenery and the dim edges of the digits.
    int white = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y_max()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x_max()); ++x) {
            test::Pixel p = test::pixel(img, x, y);
            if (p.r > 225 && p.g > 225 && p.b > 225) ++white;
        }
    EXPECT_GT(white, 40) << "the clock's digits";
}

}  // namespace
}  // namespace sr
