// The authoring scene as the README tells its user to work it: a laid bench track under a
// camera, the coin tool's marker dragged along it with the mouse, X dropping coins, K taking
// them back.
#include <gtest/gtest.h>

#include "actors/CoinsGenerator.h"
#include "content/GameScenes.h"
#include "platform/camera/Camera.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "state/Statics.h"
#include "track/TrackGenerator.h"

namespace sr {
namespace {

TEST(AuthoringSceneTest, TheCoinToolIsDraggedAlongTheLaidTrackAndDropsCoins) {
    reset_statics();
    Random::seed(2);
    World world;
    register_game_scenes(world);
    world.load_scene("Authoring");
    world.step(3);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr) << "a camera to see and fly";
    auto* gen = world.find_object_of_type<TrackGenerator>();
    ASSERT_NE(gen, nullptr);
    EXPECT_FALSE(gen->generatedTrackObjects.empty()) << "the bench track is laid";
    auto* tool = world.find_object_of_type<CoinsGenerator>();
    ASSERT_NE(tool, nullptr);
    const Vec3 start = tool->transform().position();
    const Vec3 on_screen = cam->world_to_screen_point(start);
    Input& input = world.service_or_add<Input>();
    input.feed_mouse_move({on_screen.x, on_screen.y});
    input.feed_mouse_button(0, true);
    world.step();
    for (int i = 1; i <= 10; ++i) {
        input.feed_mouse_move({on_screen.x, on_screen.y + 25.0f * static_cast<float>(i)});
        world.step();
    }
    const Vec3 dragged = tool->transform().position();
    EXPECT_GT(dragged.z, start.z + 2) << "up the screen is down the track";
    EXPECT_NEAR(dragged.x, gen->transform().position().x, 1e-3f) << "kept on the track's line";
    // X while dragging drops a grid.
    Transform& laid = tool->CoinsContainer->transform();
    input.feed_key(Key::X, true);
    input.feed_mouse_move({on_screen.x, on_screen.y + 251});
    world.step();
    input.feed_key(Key::X, false);
    input.feed_mouse_button(0, false);
    world.step();
    EXPECT_GT(laid.child_count(), 0) << "X drops a grid of coins";
    input.feed_key(Key::K, true);
    world.step();
    input.feed_key(Key::K, false);
    world.step(2);
    EXPECT_EQ(laid.child_count(), 0) << "K takes the last grid back";
    reset_statics();
}

}  // namespace
}  // namespace sr
