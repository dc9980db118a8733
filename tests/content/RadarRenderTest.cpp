// What the gameplay scene's radar inset draws, in the window, at both render qualities.
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "level/GameManagerScript.h"
#include "platform/camera/Camera.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "render/OffscreenWindow.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

// Each pass builds its own world and window, so nothing drawn at high quality carries over to low;
// the trace names the pass in a failure.
TEST(RadarRenderTest, TheInsetShowsTheVehicleAndTheEnemiesAtEitherQuality) {
    for (RenderQuality quality : {RenderQuality::High, RenderQuality::Low}) {
        SCOPED_TRACE(quality == RenderQuality::High ? "high" : "low");
        reset_statics();
        // The same seed in both passes starts the random sequence from the same point.
        Random::seed(7);
        statics().hud.tut = false;
        World world;
        SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 640, .height = 360});
        window->set_quality_source([quality] { return quality; });
        register_game_scenes(world);
        // The level is set in the saved prefs and in the statics before the load, so both agree on
        // 6 when the scene starts.
        PrefsStore::SetInt(keys::LevelsUnlocked, 6);
        PrefsStore::SetInt(keys::LevelNo, 6);
        statics().menu.currentLevel = 6;
        world.load_scene(2);
        world.run_for(17);
        // The car set down a little before the first enemy, which is within the radius.
        GameObject& car = *world.find_object_of_type<GameManagerScript>()->Vehicle;
        std::vector<GameObject*> enemies = world.find_all_with_tag("Enemy");
        ASSERT_FALSE(enemies.empty());
        car.transform().set_position(enemies.front()->transform().position() + Vec3{0, 2, -90});
        // Speed gathered during the 17 second run would otherwise carry the car off its new spot
        // in the steps that follow.
        car.get_component<Rigidbody>()->set_velocity({});
        world.step(3);
        Camera* radar = nullptr;
        // The radar's camera is recognised by its depth of 5 alone.
        for (Camera* c : Camera::all())
            if (c->depth == 5) radar = c;
        ASSERT_NE(radar, nullptr);
        FrameImage img;
        ASSERT_TRUE(window->grab_frame(img));
        // The viewport is held as fractions of the image, so a left edge of 0.75 in an image 640
        // wide gives pixel 480.
        const int x0 = static_cast<int>(radar->viewport.x * static_cast<float>(img.width));
        const int y0 = static_cast<int>(radar->viewport.y * static_cast<float>(img.height));
        const int w = static_cast<int>(radar->viewport.width * static_cast<float>(img.width));
        const int h = static_cast<int>(radar->viewport.height * static_cast<float>(img.height));
        int own = 0, enemy = 0;
        // The outermost pixel on each side of the inset is left out of the count.
        for (int y = y0 + 1; y < y0 + h - 1; ++y)
            for (int x = x0 + 1; x < x0 + w - 1; ++x) {
                test::Pixel p = test::pixel(img, x, y);
                // Both tinted a little by the view's haze: white, and red.
                if (p.r > 170 && p.g > 170 && p.b > 170) ++own;
                // Red must lead green by more than 50, so (200, 100, 100) counts while a white
                // (200, 200, 200) does not.
                if (p.r > 150 && p.r - p.g > 50) ++enemy;
            }
        EXPECT_GT(own, 2) << "the vehicle's blip in the middle";
        EXPECT_GT(enemy, 2) << "the enemy's marker";
    }
    reset_statics();
}

}  // namespace
}  // namespace sr
