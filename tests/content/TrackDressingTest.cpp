// What dresses a laid level for the eye (supports, gates, banners, street lights), through the
// real gameplay scene builder: it must stand where a player sees it make sense, and never
// touch the driving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/GameScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "state/GameLayers.h"
#include "state/Keys.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"
#include "support/GameplaySceneFixture.h"
#include "track/TrackGenerator.h"

namespace sr {
namespace {

class TrackDressingTest : public test::GameplaySceneFixture {
  protected:
    TrackDressingTest() : GameplaySceneFixture(5) {}

    // The pieces of the level's track (not its background rows).
    std::vector<GameObject*> pieces() {
        std::vector<GameObject*> out;
        for (TrackGenerator* g : world.find_objects_of_type<TrackGenerator>())
            for (const Ref<GameObject>& p : g->generatedTrackObjects)
                if (p && p->active_in_hierarchy() && p->transform().find("Road")) out.push_back(p.get());
        return out;
    }

    // The top of the ground under a point; NAN where no ground lies under it.
    float ground_top(Vec3 at) {
        float top = NAN;
        for (GameObject* g : world.find_all_with_tag("Terrain")) {
            if (!g->active_in_hierarchy()) continue;
            auto* mesh = g->get_component<MeshRenderer>();
            if (!mesh) continue;
            const Vec3 local = g->transform().inverse_transform_point(at);
            if (std::fabs(local.x) > mesh->size.x / 2 || std::fabs(local.z) > mesh->size.z / 2)
                continue;
            top = std::isnan(top) ? g->transform().position().y
                                  : std::max(top, g->transform().position().y);
        }
        return top;
    }
};

// Every piece stands on pillars that reach down into the ground whatever height the track
// has stepped down to, carry the road from just under it, and hold nothing a car can hit.
TEST_F(TrackDressingTest, EveryPieceStandsOnPillarsThatReachTheGround) {
    for (int level : {1, 12, 21, 30}) {
        SCOPED_TRACE("level " + std::to_string(level));
        reset_statics();
        statics().hud.tut = false;
        play_level(level);
        const std::vector<GameObject*> laid = pieces();
        ASSERT_GT(laid.size(), 5u);
        int pillars = 0, grounded = 0;
        for (GameObject* piece : laid) {
            int supports = 0;
            for (Transform* child : piece->transform().children()) {
                if (child->game_object().name() != "Support") continue;
                ++supports;
                EXPECT_TRUE(child->game_object().get_components_in_children<Collider>(true).empty())
                    << piece->name() << ": a support with a collider";
                const float road = piece->transform().position().y;
                const float top = child->position().y;
                EXPECT_LT(top, road + 5.5f) << piece->name() << ": above its road";
                for (MeshRenderer* m : child->game_object().get_components_in_children<MeshRenderer>()) {
                    if (m->size.y < 10) continue;  // the cap under the road
                    ++pillars;
                    const Vec3 centre = child->transform_point(m->offset);
                    const float bottom = centre.y - m->size.y / 2;
                    const float ground = ground_top(centre);
                    if (std::isnan(ground)) continue;
                    ++grounded;
                    EXPECT_LT(bottom, ground) << piece->name() << ": a pillar stops in the air";
                }
            }
            EXPECT_GE(supports, 1) << piece->name() << " has no support";
        }
        EXPECT_GE(pillars, 2 * static_cast<int>(laid.size()));
        EXPECT_GT(grounded, pillars / 2) << "most pillars stand over the fields";
    }
}

// Only night levels put street lights up; each lamp's arm reaches over the road from its
// side, and its light hangs high enough to light a pool of road around the lane.
TEST_F(TrackDressingTest, NightLevelsLightTheRoadFromLampsOverIt) {
    for (int level : {5, 21}) {
        SCOPED_TRACE("level " + std::to_string(level));
        reset_statics();
        statics().hud.tut = false;
        play_level(level);
        int lamps = 0;
        for (Light* l : world.find_objects_of_type<Light>()) {
            if (l->game_object().layer() != GameLayers::kStreetLight) continue;
            Transform* pole = l->transform().parent();
            Transform* piece = pole ? pole->parent() : nullptr;
            ASSERT_TRUE(piece);
            ++lamps;
            const Vec3 pole_at = piece->inverse_transform_point(pole->position());
            const Vec3 lamp_at = piece->inverse_transform_point(l->transform().position());
            EXPECT_LT(std::fabs(lamp_at.x), std::fabs(pole_at.x) - 1.5f) << "the arm points away";
            EXPECT_GT(lamp_at.y, 5.0f);
            EXPECT_GT(l->range, lamp_at.y * 2) << "its light does not reach the road";
        }
        if (level == 21)
            EXPECT_GT(lamps, 3);
        else
            EXPECT_EQ(lamps, 0) << "street lights by day";
    }
}

// The clouds are unlit, so they take the sky's light from the level: a white cloud in a night
// sky glows as if lit by a sun that is not there.
TEST_F(TrackDressingTest, CloudsAreDimUnderANightSky) {
    for (int level : {5, 21}) {
        SCOPED_TRACE("level " + std::to_string(level));
        reset_statics();
        statics().hud.tut = false;
        play_level(level);
        int clouds = 0;
        for (MeshRenderer* m : world.find_objects_of_type<MeshRenderer>()) {
            const Transform* parent = m->transform().parent();
            if (m->game_object().name() != "Cloud" &&
                !(parent && parent->game_object().name() == "Cloud"))
                continue;
            ++clouds;
            const float light = (m->material.color.r + m->material.color.g + m->material.color.b) / 3;
            if (level == 21)
                EXPECT_LT(light, 0.35f);
            else
                EXPECT_GT(light, 0.85f);
        }
        EXPECT_GT(clouds, 0);
    }
}

// The checkpoints carry a bar between their poles, and the finish a banner over its line;
// on a plane level the runway takes the finish's place and the banner goes with it.
TEST_F(TrackDressingTest, GatesAndTheFinishBannerReadAsSuch) {
    for (int level : {1, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        reset_statics();
        statics().hud.tut = false;
        play_level(level);
        int gates = 0;
        for (GameObject* piece : pieces()) {
            Transform* cp = piece->transform().find("Checkpoint");
            if (!cp || !cp->game_object().active_in_hierarchy()) continue;
            ++gates;
            Transform* bar = cp->find("GateBar");
            ASSERT_TRUE(bar);
            EXPECT_TRUE(bar->game_object().active_in_hierarchy());
            EXPECT_GT(bar->local_position().y, 5.0f) << "a car fits under it";
        }
        EXPECT_GT(gates, 0);
        const std::vector<GameObject*> laid = pieces();
        Transform* banner = laid.back()->transform().find("Finish/FinishBanner");
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->game_object().active_in_hierarchy(), level != 12);
    }
}

}  // namespace
}  // namespace sr
