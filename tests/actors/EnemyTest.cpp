/*
 * Checks how EnemyDriver steers a vehicle along its track piece and after the player, and how
 * EnemyDamage turns collisions into dents. Chase builds a track, a player and a driven vehicle and
 * lets the physics run, so its expectations are mostly ranges and limits. Dentable calls the
 * collision handler directly with made-up hits, so its mesh sizes can be worked out exactly. Each
 * test builds its own world and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actors/EnemyDamage.h"
#include "actors/EnemyDriver.h"
#include "content/SceneKit.h"
#include "physics/PhysicsTestKit.h"
#include "platform/render/MeshRenderer.h"
#include "track/TrackSegment.h"

namespace sr {
namespace {

using test::VehicleParts;

// Two straight pieces in a row along +z, an enemy off the centre line, the player ahead.
struct Chase {
    // Declared first, so it is destroyed last: the pointers below refer to objects that live in
    // it.
    World w;
    VehicleParts enemy;
    EnemyDriver* driver = nullptr;
    GameObject* player = nullptr;
    explicit Chase(Vec3 player_at) {
        World::BuildScope scope(w);
        GameObject& track = w.create_object("Track");
        PieceShape shape;
        shape.length = 80;
        shape.width = 14;
        shape.checkpoint = shape.fuel = false;
        shape.coins = 0;
        // A covers z -10 to 70 and B z 70 to 150, so the enemy at z 0 starts on A.
        make_track_piece(w, track.transform(), "A", shape).transform().set_position({0, 0, -10});
        make_track_piece(w, track.transform(), "B", shape).transform().set_position({0, 0, 70});
        player = &w.create_object("Player");
        player->set_tag("Player");
        player->transform().set_position(player_at);
        // Starting 3 m to the side and turned by 20 degrees, it has to steer to reach the centre
        // line.
        enemy = test::vehicle(w, {3, 0.95f, 0}, "Enemy");
        enemy.root->transform().set_rotation(Quat::euler(0, 20, 0));
        driver = &enemy.root->add_component<EnemyDriver>();
    }
};

TEST(EnemyDriverTest, KeepsToItsPieceAndWaitsAtItsEndNearestThePlayer) {
    // At z 140 the player stands on B, out of reach for a driver that keeps to A.
    Chase c({0, 1, 140});
    c.w.run_for(1);
    // The rig never sets the target, so the driver has to find the player by itself.
    EXPECT_EQ(c.driver->target.get(), &c.player->transform());
    EXPECT_GT(c.enemy.controller->input.throttle, 0);
    c.w.run_for(4);
    Vec3 p = c.enemy.root->transform().position();
    EXPECT_GT(p.z, 30) << "it drove along the track";
    EXPECT_LT(std::fabs(p.x), 1.0f) << "back on the centre line";
    EXPECT_LT(c.enemy.controller->speed, c.driver->cruise_speed + 5);
    c.w.run_for(10);
    p = c.enemy.root->transform().position();
    // Piece A ends at z 70: it waits its margin short of the gap, the player beyond it.
    EXPECT_NEAR(p.z, 70 - c.driver->margin, c.driver->wait_distance + 1);
    EXPECT_LT(c.enemy.controller->speed, 2) << "it waits";
    EXPECT_GT(p.y, 0.5f) << "still on the track";
    EXPECT_FALSE(c.driver->knocked_off());
}

// Close on its own piece, the player is rammed: it drives straight at it, backs off after
// the hit, then comes again.
TEST(EnemyDriverTest, RamsThePlayerOnItsPieceBacksOffAndComesAgain) {
    Chase c({0, 1, 40});
    GameObject& target = *c.player;
    // The player in Chase is a bare object; without a body and a solid box there would be nothing
    // to hit.
    test::body(target, 800, true);
    test::box(c.w, "shell", target.transform().position(), {1.8f, 0.8f, 4}, &target.transform())
        .transform()
        .set_local_position({});
    c.w.run_for(0.5);
    double hit_at = -1;
    // Up to 480 frames of 1/60 s, so 8 s to make contact; hit_at stays negative if it never backs
    // off, which the assertion below catches.
    for (int f = 0; f < 8 * 60 && hit_at < 0; ++f) {
        c.w.step();
        if (c.driver->backing_off()) hit_at = c.w.time().time;
    }
    ASSERT_GE(hit_at, 0) << "it rammed the player";
    // Checked 0.1 s before the end of the back-off and again 0.1 s after it, so a changed duration
    // shows up on one side or the other.
    c.w.run_for(c.driver->back_off_seconds - 0.1);
    EXPECT_TRUE(c.driver->backing_off());
    EXPECT_EQ(c.enemy.controller->input.brake, 1) << "reversing";
    c.w.run_for(0.2);
    EXPECT_FALSE(c.driver->backing_off());
    EXPECT_GT(c.enemy.controller->input.throttle, 0) << "and it comes again";
}

TEST(EnemyDriverTest, HeadsTheOtherWayWhenThePlayerIsBehindAndLetsGoWhenDisabled) {
    Chase c({0, 1, -200});
    c.w.run_for(0.5);
    // Facing +z with the player far behind: it aims back along the track.
    EXPECT_LT(c.driver->aim_point().z, c.enemy.root->transform().position().z);
    // No frame runs before the checks: disabling has to clear the inputs at once, or the
    // controller would keep the last throttle and steering.
    c.driver->set_enabled(false);
    EXPECT_EQ(c.enemy.controller->input.throttle, 0);
    EXPECT_EQ(c.enemy.controller->input.steer, 0);
}

// The driver keeps the vehicle controller it found while that one stays, and finds the first
// live one again when it goes: destroyed (even before the frame's end takes it away), with or
// without another already there, or added later.
TEST(EnemyDriverTest, DrivesTheFirstLiveControllerOnItsObjectAsControllersComeAndGo) {
    enum class Change { AddSecond, DestroyFirstWithSecond, DestroyFirstThenAdd, DestroyFirstOnly };
    // The first two values double as indices into the picked array below; kNone is 2 and so
    // matches neither controller.
    enum Driven { kFirst, kSecond, kNone };
    const struct {
        const char* name;
        Change change;
        Driven driven;
    } cases[] = {
        {"a second added", Change::AddSecond, kFirst},
        {"the first destroyed beside a second", Change::DestroyFirstWithSecond, kSecond},
        {"the first destroyed, a second added later", Change::DestroyFirstThenAdd, kSecond},
        {"the only one destroyed", Change::DestroyFirstOnly, kNone},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Chase c({0, 1, 140});
        // Frames of 1/60 s, steps of 1/50: after these, the next frame has a fixed step.
        c.w.step(31);
        Ref<VehicleController> first = c.enemy.controller, second;
        auto add = [&] { second = &c.enemy.root->add_component<VehicleController>(); };
        switch (k.change) {
            case Change::AddSecond: add(); break;
            case Change::DestroyFirstWithSecond:
                add();
                c.w.destroy(*first);
                break;
            case Change::DestroyFirstThenAdd:
                c.w.destroy(*first);
                // Six more frames make 37, or 0.617 s. The next one passes 0.62 s, where a physics
                // step is due, so the timing set up above still holds.
                c.w.step(6);
                add();
                break;
            case Change::DestroyFirstOnly:
                c.w.destroy(*first);
                c.w.step(6);
                break;
        }
        // Whichever the driver does not drive keeps the player's input and no throttle.
        for (const Ref<VehicleController>& r : {first, second})
            if (VehicleController* v = r.get()) {
                // Both controllers are put back to a known state, so whatever differs after the
                // single frame below was written by the driver in that frame.
                v->input = {};
                v->player_input = true;
            }
        c.w.step(1);
        const Ref<VehicleController> picked[] = {first, second};
        for (int i = 0; i < 2; ++i) {
            VehicleController* v = picked[i].get();
            // A destroyed controller, or a second one that was never added, leaves an empty
            // reference and has nothing to check.
            if (!v) continue;
            const bool driven = i == k.driven;
            EXPECT_EQ(v->player_input, !driven) << "controller " << i;
            EXPECT_EQ(v->input.throttle > 0, driven) << "controller " << i;
        }
        if (k.driven == kNone) {
            EXPECT_FALSE(c.enemy.root->get_component<VehicleController>());
        }
    }
}

TEST(EnemyDriverTest, WithoutATrackItAimsAtThePlayer) {
    World w;
    GameObject& player = w.create_object("Player");
    player.set_tag("Player");
    player.transform().set_position({50, 0, 0});
    VehicleParts enemy = test::vehicle(w, {0, 1, 0}, "Enemy");
    auto& driver = enemy.root->add_component<EnemyDriver>();
    w.step(2);
    // With no piece to keep to, the aim point is the player's exact position, not a point on a
    // centre line.
    EXPECT_EQ(driver.aim_point(), Vec3(50, 0, 0));
    EXPECT_GT(enemy.controller->input.steer, 0.9f) << "the player is to its right";
}

struct Dentable {
    World w;
    GameObject* car = nullptr;
    EnemyDamage* dents = nullptr;
    MeshRenderer* front = nullptr;
    MeshRenderer* back = nullptr;
    Dentable() {
        World::BuildScope scope(w);
        car = &w.create_object("Enemy");
        auto mesh = [&](const char* name, Vec3 at) -> MeshRenderer& {
            GameObject& g = w.create_object(name, &car->transform());
            g.transform().set_local_position(at);
            auto& m = g.add_component<MeshRenderer>();
            m.size = {1.8f, 0.8f, 2};
            return m;
        };
        // Each mesh is 2 m long, so the front one fills z 0 to 2 and the back one z -2 to 0.
        front = &mesh("Front", {0, 0, 1});
        back = &mesh("Back", {0, 0, -1});
        dents = &car->add_component<EnemyDamage>();
        // The order matters: dent(0) below reads the front mesh because it is first here.
        dents->deformableMeshFilters = {front, back};
        dents->minimumCollisionForce = 5;
        dents->damageMultiplier = 1;
        dents->maximumDamage = 0.3f;
    }
    // A hit on the nose, the normal pointing back into the car.
    static Collision nose_hit(float speed) {
        Collision c;
        // The contact lies at z 2, on the outer face of the front mesh, and the speed alone
        // decides how strong the hit is.
        c.relative_velocity = {0, 0, -speed};
        c.contacts.push_back(ContactPoint{{0, 0, 2}, {0, 0, -1}, 0, {}, {}});
        return c;
    }
};

TEST(EnemyDamageTest, StrongHitsDentTheMeshNearTheContactUpToTheMaximum) {
    Dentable d;
    d.w.step();
    d.dents->on_collision_enter(Dentable::nose_hit(4.9f));
    EXPECT_EQ(d.front->size, Vec3(1.8f, 0.8f, 2)) << "below the minimum force";
    d.dents->on_collision_enter(Dentable::nose_hit(20));
    // A hit of 20 takes 0.2 off the length. The centre moves back by half of that, so the mesh now
    // fills z 0 to 1.8 and its inner face stays where it was.
    EXPECT_NEAR(d.front->size.z, 1.8f, 1e-4);
    EXPECT_NEAR(d.front->offset.z, -0.1f, 1e-4);
    EXPECT_FLOAT_EQ(d.front->size.x, 1.8f) << "only along the hit";
    EXPECT_EQ(d.back->size, Vec3(1.8f, 0.8f, 2)) << "too far from the contact";
    // Five more such hits would add up to 1.2 in all; the dent stops at the maximum of 0.3, which
    // leaves a length of 1.7.
    for (int i = 0; i < 5; ++i) d.dents->on_collision_enter(Dentable::nose_hit(20));
    EXPECT_NEAR(d.dents->dent(0), 0.3f, 1e-4);
    EXPECT_NEAR(d.front->size.z, 1.7f, 1e-4);

    // The flag is a request: the next frame restores size and offset, then clears it so that the
    // repair runs once.
    d.dents->repairNow = true;
    d.w.step();
    EXPECT_EQ(d.front->size, Vec3(1.8f, 0.8f, 2));
    EXPECT_EQ(d.front->offset, Vec3(0, 0, 0));
    EXPECT_FALSE(d.dents->repairNow);
}

TEST(EnemyDamageTest, DisabledOrSwitchedOffItDentsNothing) {
    Dentable d;
    d.w.step();
    // Each switch is tried alone, with the other one on. A hit of 30 is well above the minimum
    // force, so a dent would show if either were ignored.
    d.dents->useDamage = false;
    d.dents->on_collision_enter(Dentable::nose_hit(30));
    d.dents->useDamage = true;
    d.dents->set_enabled(false);
    // The handler is called directly here, so it has to check for itself that the component is
    // enabled.
    d.dents->on_collision_enter(Dentable::nose_hit(30));
    EXPECT_EQ(d.front->size, Vec3(1.8f, 0.8f, 2));
}

}  // namespace
}  // namespace sr
