/*
 * Lets an enemy without wheels patrol a single track piece and checks its line, its laps, its stop
 * when it is wrecked and its rest where there is no piece. The shared setup builds the road and
 * the enemy in one world; the tests then run time forward and read position and velocity. The
 * first frames must pass before the patrol line can be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "actors/EnemyPatrol.h"
#include "actors/HealthScript.h"
#include "content/SceneKit.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "track/TrackSegment.h"

namespace sr {
namespace {

// A flat 80 m piece from z = 0 and a wheelless enemy standing on it off the centre line.
struct Patrol {
    World w;
    GameObject* enemy = nullptr;
    EnemyPatrol* patrol = nullptr;
    HealthScript* health = nullptr;
    Patrol() {
        World::BuildScope scope(w);
        GameObject& track = w.create_object("Track");
        PieceShape shape;
        shape.length = 80;
        shape.width = 14;
        shape.checkpoint = shape.fuel = false;
        shape.coins = 0;
        GameObject& piece = make_track_piece(w, track.transform(), "A", shape);
        enemy = &make_child(w, piece.transform(), "Enemy", {4.5f, 0.05f, 20});
        enemy->set_tag("Enemy");
        add_box(make_child(w, enemy->transform(), "Collider"), {2, 1.2f, 4.2f}, {0, 0.8f, 0});
        auto& body = enemy->add_component<Rigidbody>();
        body.set_mass(900);
        // The body is a plain box without wheels to steady it, so its rotation is frozen to keep
        // it from tipping over.
        body.set_constraints(RigidbodyConstraints::FreezeRotation);
        health = &enemy->add_component<HealthScript>();
        patrol = &enemy->add_component<EnemyPatrol>();
    }
    Vec3 at() const { return enemy->transform().position(); }
};

TEST(EnemyPatrolTest, DrivesToTheCentreLineAndPatrolsBetweenThePieceEnds) {
    Patrol p;
    p.w.step(2);
    ASSERT_TRUE(p.patrol->has_line());
    // The line is the piece shortened by the margin at both ends: from z = margin to z = 80 -
    // margin.
    EXPECT_NEAR(p.patrol->line_start().z, p.patrol->margin, 0.01f);
    EXPECT_NEAR(p.patrol->line_end().z, 80 - p.patrol->margin, 0.01f);
    p.w.run_for(3);
    EXPECT_GT(p.at().z, 30) << "away from the start first";
    EXPECT_LT(std::fabs(p.at().x), 1.0f) << "on the centre line";
    // Over a few laps it never leaves the patrol line by more than a body length.
    float lo = 1e9f, hi = -1e9f;
    bool turned = false;
    // 1800 frames at 60 a second are 30 seconds, enough to reach the far end and return.
    for (int f = 0; f < 60 * 30; ++f) {
        p.w.step();
        lo = std::min(lo, p.at().z);
        hi = std::max(hi, p.at().z);
        turned |= !p.patrol->heading_to_end();
        ASSERT_GT(p.at().y, -1) << "still on the road at frame " << f;
    }
    EXPECT_TRUE(turned);
    EXPECT_GT(lo, p.patrol->line_start().z - 2);
    EXPECT_LT(hi, p.patrol->line_end().z + 2);
    EXPECT_LT(lo, p.patrol->line_start().z + 2) << "it came all the way back";
}

TEST(EnemyPatrolTest, AWreckStopsWhereItDied) {
    Patrol p;
    p.w.run_for(2);
    // The enemy must be moving first, or standing still later would prove nothing.
    ASSERT_GT(p.enemy->get_component<Rigidbody>()->velocity().length(), 3);
    p.health->set_enabled(false);  // what its death does
    p.w.run_for(0.5);
    // Half a second is granted for coming to rest; from here the position has to hold for two
    // seconds.
    const Vec3 stopped = p.at();
    p.w.run_for(2);
    EXPECT_LT(distance(p.at(), stopped), 0.05f);
    EXPECT_LT(p.enemy->get_component<Rigidbody>()->velocity().length(), 0.01f);
}

TEST(EnemyPatrolTest, OffAPieceItStandsStill) {
    World w;
    GameObject& enemy = w.create_object("Enemy");
    enemy.transform().set_position({0, 5, 0});
    enemy.add_component<Rigidbody>();
    auto& patrol = enemy.add_component<EnemyPatrol>();
    w.step(2);
    EXPECT_FALSE(patrol.has_line());
    // The vertical speed is left out because the body hangs in the air and falls.
    EXPECT_LT(std::fabs(enemy.get_component<Rigidbody>()->velocity().x), 1e-4f);
    EXPECT_LT(std::fabs(enemy.get_component<Rigidbody>()->velocity().z), 1e-4f);
}

}  // namespace
}  // namespace sr
