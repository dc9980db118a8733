// The radar of a level with enemies: its centre rides on the player's vehicle under the
// radar camera, which draws the markers and nothing of the world; the main view draws no
// markers.
#include <gtest/gtest.h>

#include "RunKit.h"
#include "actors/EnemyRadar.h"
#include "actors/followplane.h"
#include "platform/camera/Camera.h"
#include "state/GameLayers.h"

namespace sr {
namespace {

TEST(RadarViewTest, TheRadarFollowsThePlayerAndOnlyItsCameraDrawsTheMarkers) {
    test::Game game(3);
    game.play_level(6);  // two enemies on the road
    game.world->step(2);
    GameObject& car = *game.gm()->Vehicle;
    auto* radar = game.world->find_object_of_type<EnemyRadar>();
    ASSERT_TRUE(radar);
    EXPECT_EQ(radar->transform().parent(), &car.transform());
    ASSERT_EQ(radar->radarObjects.size(), 2u);

    auto* view = game.world->find_object_of_type<followplane>();
    ASSERT_TRUE(view && view->planeTarget.get() == &car);
    for (Camera* cam : Camera::all()) {
        const bool is_radar = &cam->game_object() == &view->game_object();
        EXPECT_EQ(cam->draws_layer(GameLayers::kRadar), is_radar) << cam->game_object().name();
        EXPECT_FALSE(cam->draws_layer(GameLayers::kInvisible)) << cam->game_object().name();
        if (is_radar) {
            EXPECT_FALSE(cam->draws_layer(GameLayers::kDriveableArea));
        }
    }

    // A marker beyond the radius gives way to its rim marker; near, it shows itself.
    game.run_until([] { return false; }, 1);
    for (std::size_t i = 0; i < radar->radarObjects.size(); ++i) {
        GameObject& marker = *radar->radarObjects[i];
        GameObject& rim = *radar->borderObjects[i];
        const float d = distance(marker.transform().position(), car.transform().position());
        const bool outside = d > radar->switchDistance;
        EXPECT_EQ(marker.layer(), outside ? GameLayers::kInvisible : GameLayers::kRadar) << d;
        EXPECT_EQ(rim.layer(), outside ? GameLayers::kRadar : GameLayers::kInvisible) << d;
        if (outside) {
            EXPECT_NEAR(distance(rim.transform().position(), car.transform().position()),
                        radar->switchDistance, 0.5f);
        }
    }
}

}  // namespace
}  // namespace sr
