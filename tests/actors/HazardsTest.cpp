/*
 * Checks the level's hazards and moving props: a plane that parks or crashes, a helicopter that
 * drops the vehicle, ropes built from links, moving obstacles, a spawner, bullets and a bomb. Many
 * tests call trigger and collision handlers directly to set the speed and the number of physics
 * steps exactly; others let the world run so that movement and timers do the work. The outcome is
 * read from the level's manager and panels. Time scale and other static state are shared between
 * tests, so the fixture resets them around each one.
 */
#include <gtest/gtest.h>

#include "LevelKit.h"
#include "actors/Bullet.h"
#include "actors/MoveMe.h"
#include "actors/PlaneCollisions.h"
#include "actors/RopeSpring.h"
#include "actors/bombexplosionscript.h"
#include "actors/flash.h"
#include "actors/followplane.h"
#include "actors/helcopterlanding.h"
#include "actors/transmove.h"
#include "physics/PhysicsTestKit.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/ui/Image.h"

namespace sr {
namespace {

class HazardsTest : public ::testing::Test {
  protected:
    // Resetting on both sides protects this test from what ran before it and the next one from
    // what this test leaves behind.
    void SetUp() override { reset_statics(); }
    void TearDown() override { reset_statics(); }

    // The level with a plane as its vehicle.
    void plane_level() {
        World::BuildScope scope(w);
        plane_obj = &test::box(w, "Plane", {0, 50, 0}, {2, 1, 4});
        test::body(*plane_obj, 500, false);
        lvl = test::level(w, *plane_obj);
        plane = &plane_obj->add_component<PlaneCollisions>();
        plane_obj->add_component<AudioSource>();
        plane->explosionSound = AudioClip::noise_burst("boom", 1.0f);
        plane->parkingSplash = w.create_object("Parking").add_component<Image>();
        plane->parkingSplash->set_fill_amount(0);
        plane->explosionParticle = w.create_object("Explosion");
        // The panels and effects that a test expects to appear start hidden, so that seeing them
        // active later proves the change.
        plane->explosionParticle->set_active(false);
        plane->LFailWrong = w.create_object("LFailWrong");
        plane->LFailWrong->set_active(false);
        plane->MidBriefPanel = w.create_object("Brief");
        plane->MidBriefPanel->set_active(false);
        plane->FalseRadarpoint = w.create_object("FalsePoint");
        plane->RunwayRadarObject = w.create_object("RunwayPoint");
        plane->RunwayRadarObject->set_active(false);
        GameObject& cam = w.create_object("MCamera");
        follow = &cam.add_component<AutoFollowCamera>();
        follow->set_target(&plane_obj->transform());
        plane->MCamera = cam;
        // The runway lies 150 below the plane, out of its reach, so parking happens through direct
        // calls to the handler and not by contact.
        runway = &test::trigger_box(w, "Runway", {0, -100, 0}, {10, 1, 10});
        runway->set_tag("Runway");
    }
    Collider& runway_collider() { return *runway->get_component<Collider>(); }
    // One physics step on the runway at the given speed.
    void park_step(float speed) {
        // The speed is set right before the call because a world step takes it from the body
        // again.
        plane->planeVelocity = speed;
        plane->on_trigger_stay(runway_collider());
    }

    World w;
    test::Level lvl;
    GameObject* plane_obj = nullptr;
    PlaneCollisions* plane = nullptr;
    AutoFollowCamera* follow = nullptr;
    GameObject* runway = nullptr;
};

TEST_F(HazardsTest, StandingStillOnTheRunwayParksThePlaneInAboutSixPointSevenSeconds) {
    plane_level();
    w.step(2);
    // 0.15 of the bar per second of physics steps: 1/0.15 s.
    int steps = 0;
    // One step adds 0.15 × 0.02 = 0.003 to the bar, so it fills after about 334 steps or 6.68
    // seconds. The limit of 1000 ends the loop if parking never completes.
    while (!lvl.gm->ended && steps < 1000) {
        park_step(1.9f);
        ++steps;
    }
    EXPECT_NEAR(steps * 0.02, 1 / 0.15, 0.03);
    EXPECT_FALSE(runway->active_self());
    EXPECT_FLOAT_EQ(plane->parkingSplash->fill_amount(), 0);
    // The complete panel is given a little over four seconds to come up.
    w.run_for(4.1);
    EXPECT_TRUE(lvl.ui->LevelCompleteP->active_self());
}

TEST_F(HazardsTest, MovingOnTheRunwayPausesTheBarAndLeavingItClearsIt) {
    plane_level();
    w.step(2);
    for (int i = 0; i < 100; ++i) park_step(1.9f);
    const float filled = plane->parkingSplash->fill_amount();
    // 100 steps of 0.003 fill 0.3 of the bar.
    EXPECT_NEAR(filled, 0.3f, 1e-3);
    // A speed of 2.0 no longer counts as standing. Had these 400 steps counted, they would have
    // added 1.2 and finished the level.
    for (int i = 0; i < 400; ++i) park_step(2.0f);
    EXPECT_FLOAT_EQ(plane->parkingSplash->fill_amount(), filled);
    EXPECT_FALSE(lvl.gm->ended);
    plane->on_trigger_exit(runway_collider());
    EXPECT_FLOAT_EQ(plane->parkingSplash->fill_amount(), 0);
}

TEST_F(HazardsTest, APlaneExplodesAboveTenButNeverFromABullet) {
    plane_level();
    GameObject& wall = test::box(w, "Wall", {100, 0, 0}, {1, 1, 1});
    GameObject& bullet = test::box(w, "Bullet", {200, 0, 0}, {1, 1, 1});
    bullet.set_tag("Bullet");
    w.step(2);
    // Builds a collision with just the collider and the object of the other side; the contact list
    // stays empty.
    auto hit = [](GameObject& other) {
        Collision c;
        c.collider = other.get_component<Collider>();
        c.game_object = other;
        return c;
    };
    // Exactly 10 is still harmless, since the speed has to be above it.
    plane->planeVelocity = 10;
    plane->on_collision_enter(hit(wall));
    // At 50 the speed is far over the limit, so it is the bullet's tag that spares the plane.
    plane->planeVelocity = 50;
    plane->on_collision_enter(hit(bullet));
    EXPECT_FALSE(plane->explosionParticle->active_self());
    EXPECT_FALSE(lvl.gm->ended);
    EXPECT_EQ(follow->target(), &plane_obj->transform());

    plane->planeVelocity = 10.1f;
    plane->on_collision_enter(hit(wall));
    EXPECT_TRUE(plane->explosionParticle->active_self());
    EXPECT_EQ(follow->target(), nullptr) << "the camera stops following";
    EXPECT_TRUE(plane_obj->get_component<AudioSource>()->is_playing());
    EXPECT_TRUE(lvl.gm->ended);
}

TEST_F(HazardsTest, TheSpeedIsTheBodysAndACrashThroughThePhysicsCounts) {
    plane_level();
    test::box(w, "Mountain", {0, 50, 30}, {20, 20, 2});
    w.step(2);
    // The nose is at z = 2 and the near face of the mountain at 29, so at 30 a second the hit
    // comes after about 0.9 seconds, within the 120 frames. The speed is given to the body alone,
    // and the plane's own value has to follow it.
    plane_obj->get_component<Rigidbody>()->set_velocity({0, 0, 30});
    for (int i = 0; i < 120 && !lvl.gm->ended; ++i) w.step();
    EXPECT_TRUE(lvl.gm->ended);
    EXPECT_TRUE(plane->explosionParticle->active_self());
}

TEST_F(HazardsTest, TheBriefingPausesOnceAndAFalseRunwayFails) {
    plane_level();
    GameObject& brief = test::trigger_box(w, "Brief", {0, -200, 0}, {1, 1, 1});
    brief.set_tag("briefpoint");
    GameObject& wrong = test::trigger_box(w, "Wrong", {0, -300, 0}, {1, 1, 1});
    wrong.set_tag("FalseRunway");
    w.step(2);
    plane->on_trigger_enter(*brief.get_component<Collider>());
    EXPECT_EQ(Time::time_scale(), 0);
    EXPECT_TRUE(plane->MidBriefPanel->active_self());
    EXPECT_FALSE(plane->FalseRadarpoint->active_self());
    EXPECT_TRUE(plane->RunwayRadarObject->active_self());
    // The briefing stopped the game, so time and panel are put back by hand; a second entry that
    // did anything would show in either of them.
    Time::set_time_scale(1);
    plane->MidBriefPanel->set_active(false);
    plane->on_trigger_enter(*brief.get_component<Collider>());
    EXPECT_EQ(Time::time_scale(), 1) << "the second entry does nothing";
    EXPECT_FALSE(plane->MidBriefPanel->active_self());

    // The false runway fails the level from the stay handler, without an enter call before it.
    plane->on_trigger_stay(*wrong.get_component<Collider>());
    EXPECT_TRUE(plane->LFailWrong->active_self());
    EXPECT_TRUE(lvl.gm->ended);
}

TEST_F(HazardsTest, TheTopDownCameraHangsAboveThePlaneWithItsHeading) {
    // The scope is on the heap so that it can be ended before the step while the references made
    // inside it stay usable.
    World::BuildScope* scope = new World::BuildScope(w);
    GameObject& p = w.create_object("Plane");
    p.transform().set_position({10, 20, 30});
    p.transform().set_euler_angles({10, 75, 0});
    GameObject& cam = w.create_object("TopCam");
    cam.transform().set_euler_angles({90, 0, 0});
    cam.add_component<followplane>().planeTarget = p;
    delete scope;
    w.step();
    // The camera hangs 1000 above the plane: 20 + 1000 = 1020, with x and z taken over.
    EXPECT_NEAR(distance(cam.transform().position(), {10, 1020, 30}), 0, 1e-3);
    // The heading of 75 is copied and the plane's pitch of 10 is not; the camera keeps its own 90
    // degrees downward.
    EXPECT_NEAR(angle_between(cam.transform().rotation(), Quat::euler(90, 75, 0)), 0, 0.05f);
}

// The helicopter carries the vehicles; a landing pad releases them.
struct Heli {
    // The world belongs to the caller, here the test fixture, and has to outlive this struct.
    World& w;
    GameObject* heli = nullptr;
    GameObject* heli_collider = nullptr;
    transmove* mover = nullptr;
    GameObject* pad = nullptr;
    test::Level lvl;
    GameObject* car = nullptr;

    explicit Heli(World& world) : w(world) {
        World::BuildScope scope(w);
        car = &w.create_object("Car");
        test::body(*car, 800, false);
        lvl = test::level(w, *car);
        heli = &w.create_object("Helicopter");
        // A kinematic body is moved by the script and not by forces, yet it still sets off the
        // pad's trigger.
        test::body(*heli, 1000, false).set_kinematic(true);
        heli_collider = &test::box(w, "HeliBody", {}, {3, 2, 6}, &heli->transform());
        // The tag is on the child that carries the collider, because that is the object the pad
        // meets.
        heli_collider->set_tag("helicopter");
        mover = &heli->add_component<transmove>();
        mover->speed = 10;
        mover->Target = {w.create_object("Waypoint0"), w.create_object("Waypoint1")};
        // The pad covers z = 17 to 23, on the straight way to this waypoint. The second waypoint
        // is the one for leaving.
        mover->Target[0]->transform().set_position({0, 0, 100});
        mover->Target[1]->transform().set_position({0, 100, 0});
        car->transform().set_parent(&heli->transform());
        // While it is carried, the car hangs under the helicopter and takes no forces; the landing
        // must undo both.
        car->get_component<Rigidbody>()->set_kinematic(true);
        pad = &test::trigger_box(w, "Pad", {0, 0, 20}, {6, 6, 6});
        pad->add_component<helcopterlanding>();
    }
};

TEST_F(HazardsTest, TheHelicopterDropsTheVehicleAtThePadAndLeavesAfterASecond) {
    Heli h(w);
    w.step(2);
    EXPECT_GT(h.heli->transform().position().z, 0) << "flying to waypoint 0";
    // The disabled mover is the sign that the helicopter has reached the pad; 300 frames bound the
    // wait.
    for (int i = 0; i < 300 && h.mover->enabled(); ++i) w.step();
    ASSERT_FALSE(h.mover->enabled()) << "hovering over the pad";
    EXPECT_EQ(h.car->transform().parent(), nullptr);
    EXPECT_FALSE(h.car->get_component<Rigidbody>()->is_kinematic());
    EXPECT_EQ(h.lvl.gm->get_component<Animator>()->current_state(), "stop");
    const Vec3 hover = h.heli->transform().position();
    // The checks at 0.9 and 1.1 seconds enclose the one-second wait: still hovering at the first,
    // on its way to waypoint 1 at the second.
    w.run_for(0.9);
    EXPECT_NEAR(distance(h.heli->transform().position(), hover), 0, 1e-3);
    EXPECT_TRUE(h.pad->active_self());
    w.run_for(0.2);
    EXPECT_TRUE(h.mover->enabled());
    EXPECT_EQ(h.mover->currentTarget, 1);
    EXPECT_FLOAT_EQ(h.mover->speed, 60);
    EXPECT_FALSE(h.pad->active_self());
}

TEST_F(HazardsTest, TheDepartingHelicopterAtAPadOnlyLosesItsCollider) {
    Heli h(w);
    // Waypoint 1 marks the helicopter as leaving, which is what makes the pad treat it
    // differently.
    h.mover->currentTarget = 1;
    w.step(2);
    // The car is hung on the helicopter again right before the call, so that a second release
    // would be visible.
    h.car->transform().set_parent(&h.heli->transform());
    h.pad->get_component<helcopterlanding>()->on_trigger_enter(
        *h.heli_collider->get_component<Collider>());
    EXPECT_FALSE(h.heli_collider->active_self());
    EXPECT_TRUE(h.mover->enabled());
    EXPECT_EQ(h.car->transform().parent(), &h.heli->transform()) << "nothing released again";
}

// A rope under `parent`, from links that are a body with a character joint.
struct Rope {
    World& w;
    RopeSpring* rope = nullptr;
    GameObject* parent = nullptr;
    explicit Rope(World& world, int length, float part) : w(world) {
        World::BuildScope scope(w);
        GameObject& templates = w.create_object("Templates");
        templates.set_active(false);  // templates wait outside the scene's play
        GameObject& link = w.create_object("Link", &templates.transform());
        link.set_tag("Rope");
        test::body(link, 1, false);
        link.add_component<SphereCollider>().set_radius(0.05f);
        link.add_component<CharacterJoint>();
        GameObject& builder = w.create_object("RopeBuilder");
        builder.transform().set_position({2, 10, 3});
        rope = &builder.add_component<RopeSpring>();
        // The template needs a body as well as the joint: the next link's joint is connected to
        // it.
        rope->partPrefab = link;
        parent = &w.create_object("RopeHolder");
        rope->parentObject = *parent;
        rope->length = length;
        rope->partDistance = part;
    }
    GameObject& link(int i) const { return parent->transform().child(i).game_object(); }
};

TEST_F(HazardsTest, ARopeOfOneUnitInPiecesOfPointTwoOneHasFourJoinedLinks) {
    // 1 / 0.21 is about 4.76, and the fraction is dropped, which leaves four links.
    Rope r(w, 1, 0.21f);
    r.rope->spanfirst = true;
    r.rope->spanLast = true;
    w.step(2);
    r.rope->spwan = true;
    // The request flag is served in one frame and cleared, so the rope is not built again in the
    // next.
    w.step();
    EXPECT_FALSE(r.rope->spwan);
    ASSERT_EQ(r.parent->transform().child_count(), 4);
    for (int i = 0; i < 4; ++i) {
        GameObject& l = r.link(i);
        EXPECT_EQ(l.name(), std::to_string(i + 1));
        const Vec3 p = l.transform().position();
        EXPECT_NEAR(p.x, 2, 1e-4);
        // The heights are 2.1, 4.2, 6.3 and 8.4: the builder's height of 10 times the part
        // distance times the link's number.
        EXPECT_NEAR(p.y, 10 * 0.21f * static_cast<float>(i + 1), 1e-3);
        EXPECT_NEAR(p.z, 3, 1e-4);
        EXPECT_NEAR(angle_between(l.transform().rotation(), Quat::euler(180, 0, 0)), 0, 0.01f);
    }
    EXPECT_EQ(r.link(0).get_component<CharacterJoint>(), nullptr) << "the anchor has no joint";
    // The loop starts at 1 because the anchor has no joint; from there on every link hangs on the
    // one before it, which makes a single chain.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(r.link(i).get_component<CharacterJoint>()->connected_body.get(),
                  r.link(i - 1).get_component<Rigidbody>());
    EXPECT_EQ(r.link(0).get_component<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
    // With an empty holder the child named by the count minus one is the next-to-last link.
    EXPECT_EQ(r.link(2).get_component<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(r.link(3).get_component<Rigidbody>()->constraints(), RigidbodyConstraints::None);

    // The links are counted after a second frame, which leaves time for the removal to finish.
    r.rope->reset = true;
    w.step(2);
    EXPECT_EQ(r.parent->transform().child_count(), 0);
    EXPECT_FALSE(r.rope->reset);
}

TEST_F(HazardsTest, ARopeOfLengthZeroHasNoLinks) {
    Rope r(w, 0, 0.21f);
    // Freezing the last link is asked for although there is none, which the builder has to
    // survive.
    r.rope->spanLast = true;
    w.step(2);
    r.rope->spwan = true;
    w.step();
    EXPECT_EQ(r.parent->transform().child_count(), 0);
}

TEST_F(HazardsTest, MoveMeActsOnlyAtTimeScaleOne) {
    GameObject* g;
    MoveMe* m;
    {
        World::BuildScope scope(w);
        g = &w.create_object("Obstacle");
        // A yaw of 90 degrees turns the object's own z axis to world +x, so a move along its axis
        // can be told from one along world z.
        g->transform().set_euler_angles({0, 90, 0});
        m = &g->add_component<MoveMe>();
        m->translate = true;
        m->translation = {0, 0, 2};
        m->direction = -1;
        m->rotate = true;
        m->rotation = {0, 0, 30};
    }
    w.step();
    const Vec3 start = g->transform().position();
    // After one second the move is 2 × -1 = -2 and the turn is 30 degrees. One frame more or less
    // is worth 0.033 and 0.5, which the tolerances cover.
    w.run_for(1);
    // 2 units per second along its own z, reversed: its forward is world +x.
    EXPECT_NEAR(g->transform().position().x - start.x, -2, 0.05f);
    EXPECT_NEAR(g->transform().local_euler_angles().z, 30, 0.6f);
    const Vec3 held = g->transform().position();
    // Half speed does not mean half the movement: at a scale other than 1 the object stands still.
    Time::set_time_scale(0.5f);
    w.run_for(1);
    EXPECT_EQ(g->transform().position(), held);
    Time::set_time_scale(1);
}

TEST_F(HazardsTest, MoveMeWithMyboolGoesAfterFourSeconds) {
    // The reference turns false once the object is destroyed, whereas a plain pointer would
    // dangle.
    Ref<GameObject> g;
    {
        World::BuildScope scope(w);
        GameObject& o = w.create_object("Coin");
        o.add_component<MoveMe>().mybool = true;
        g = o;
    }
    // Checks at 3.9 and 4.1 seconds enclose the limit of four.
    w.run_for(3.9);
    EXPECT_TRUE(g);
    w.run_for(0.2);
    EXPECT_FALSE(g);
}

TEST_F(HazardsTest, TheSpawnerDropsCopiesOnlyWhileTheVehicleIsNear) {
    GameObject* car;
    flash* spawner;
    {
        World::BuildScope scope(w);
        car = &w.create_object("Car");
        lvl = test::level(w, *car);
        GameObject& s = w.create_object("Spawner");
        s.transform().set_position({0, 0, 100});
        spawner = &s.add_component<flash>();
        spawner->SpawnObject = w.create_object("Rock");
    }
    // Copies get "(Clone)" after the template's name, so the rock that serves as the template is
    // not counted.
    auto rocks = [&] {
        int n = 0;
        w.visit_objects(true, [&](GameObject& g) {
            n += g.name() == "Rock(Clone)";
            return true;
        });
        return n;
    };
    // The car at the origin is 100 from the spawner, which is near enough; two copies appear in
    // this time.
    w.run_for(4.1);
    EXPECT_EQ(rocks(), 2);
    // The spawner is at z = 100, so the car is now 301 away.
    car->transform().set_position({0, 0, 401});
    Time::set_time_scale(0);  // real seconds: a frozen game still counts
    w.run_for(4);
    Time::set_time_scale(1);
    EXPECT_EQ(rocks(), 2) << "too far away";
}

TEST_F(HazardsTest, BulletsFlyForTwoRealSecondsAndTheBombSwapsOnTime) {
    Ref<GameObject> shot;
    GameObject *target, *explosion;
    {
        World::BuildScope scope(w);
        GameObject& b = w.create_object("Bullet");
        b.add_component<Bullet>();
        shot = b;
        GameObject& bomb = w.create_object("Bomb");
        auto& script = bomb.add_component<bombexplosionscript>();
        target = &w.create_object("Barrel");
        explosion = &w.create_object("Blast");
        // The blast starts hidden and the barrel visible; the bomb has to swap the two.
        explosion->set_active(false);
        script.Target = *target;
        script.ExpParticle = *explosion;
        script.TimeToInstantiateParticle = 1.5f;
    }
    // The checks fall at 1.0, 1.6 and 2.1 seconds. The first two enclose the bomb's 1.5 and the
    // last comes just after the bullet's two seconds.
    w.run_for(1);
    EXPECT_NEAR(shot->transform().position().z, 0.8f, 0.03f);
    EXPECT_TRUE(target->active_self());
    w.run_for(0.6);
    EXPECT_FALSE(target->active_self());
    EXPECT_TRUE(explosion->active_self());
    w.run_for(0.5);
    EXPECT_FALSE(shot);
}

}  // namespace
}  // namespace sr
