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
    // Rim directions are aimed from the centre, so the aiming helper rides along with it.
    ASSERT_TRUE(radar->helpTransform);

    auto* view = game.world->find_object_of_type<followplane>();
    ASSERT_TRUE(view && view->planeTarget.get() == &car);
    for (Camera* cam : Camera::all()) {
        // The radar's lens hangs under the rig that follows the vehicle.
        const bool is_radar = cam->transform().parent() == &view->transform();
        EXPECT_EQ(cam->draws_layer(GameLayers::kRadar), is_radar) << cam->game_object().name();
        EXPECT_FALSE(cam->draws_layer(GameLayers::kInvisible)) << cam->game_object().name();
        if (is_radar) {
            EXPECT_FALSE(cam->draws_layer(GameLayers::kDriveableArea));
        }
    }

    // A marker beyond the radius gives way to its rim marker, on the line from the vehicle
    // toward it; near, it shows itself. Looked at once the vehicle is well away from where
    // the level starts; a small radius then puts both enemies outside.
    ASSERT_TRUE(game.run_until([&] { return car.transform().position().z > 120; }, 60));
    EXPECT_LT(distance(radar->helpTransform->position(), car.transform().position()), 0.01f);
    for (float radius : {radar->switchDistance, 5.0f}) {
        radar->switchDistance = radius;
        game.run_until([] { return false; }, 0.1);
        int outside_seen = 0;
        for (std::size_t i = 0; i < radar->radarObjects.size(); ++i) {
            GameObject& marker = *radar->radarObjects[i];
            GameObject& rim = *radar->borderObjects[i];
            const Vec3 centre = car.transform().position();
            const Vec3 to = marker.transform().position() - centre;
            const bool outside = to.length() > radius;
            outside_seen += outside;
            EXPECT_EQ(marker.layer(), outside ? GameLayers::kInvisible : GameLayers::kRadar);
            EXPECT_EQ(rim.layer(), outside ? GameLayers::kRadar : GameLayers::kInvisible);
            if (outside) {
                const Vec3 want = centre + to.normalized() * radius;
                EXPECT_LT(distance(rim.transform().position(), want), 0.5f) << radius;
            }
        }
        if (radius == 5.0f) {
            EXPECT_EQ(outside_seen, 2);
        }
    }
}

}  // namespace
}  // namespace sr
