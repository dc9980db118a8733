/*
 * Checks two actors in small worlds: a radar that shows either an object's own marker or one on
 * the rim, and a gun that sets fires on the ground it aims at. Each fixture builds its scene
 * inside a build scope. The tests then set public fields or transforms, step the world and read
 * back layers, positions and object names. Where the tracked list is replaced, that happens before
 * the first step, so the markers answer to the new list.
 */
#include <gtest/gtest.h>

#include "actors/EnemyRadar.h"
#include "actors/attackontruck.h"
#include "physics/PhysicsTestKit.h"
#include "platform/core/Random.h"

namespace sr {
namespace {

struct Radar {
    World w;
    EnemyRadar* radar = nullptr;
    GameObject* near_one = nullptr;
    GameObject* far_one = nullptr;
    int radar_layer = Layers::name_to_layer("Radar");
    int invisible = Layers::name_to_layer("Invisible");

    Radar() {
        World::BuildScope scope(w);
        GameObject& prefab = w.create_object("Marker");
        prefab.set_active(true);
        GameObject& centre = w.create_object("RadarCentre");
        radar = &centre.add_component<EnemyRadar>();
        radar->radarPrefab = prefab;
        // One object stands exactly at this distance and the other 50 beyond it, so the pair
        // covers both the boundary and the outside.
        radar->switchDistance = 100;
        radar->helpTransform = w.create_object("Help").transform();
        near_one = &w.create_object("Near");
        near_one->transform().set_position({100, 0, 0});
        far_one = &w.create_object("Far");
        far_one->transform().set_position({150, 0, 0});
        radar->trackedObjects = {*near_one, *far_one};
    }
};

TEST(EnemyRadarTest, BeyondTheRadiusTheRimMarkerShowsAndAtItTheObjectsOwn) {
    Radar r;
    r.w.step(2);
    ASSERT_EQ(r.radar->radarObjects.size(), 2u);
    ASSERT_EQ(r.radar->borderObjects.size(), 2u);
    // Slot i of both lists belongs to tracked object i. The references are taken now because the
    // far pair is read again after slot 0 has emptied.
    GameObject& near_marker = *r.radar->radarObjects[0];
    GameObject& near_rim = *r.radar->borderObjects[0];
    GameObject& far_marker = *r.radar->radarObjects[1];
    GameObject& far_rim = *r.radar->borderObjects[1];
    EXPECT_EQ(near_marker.transform().parent(), &r.near_one->transform());
    EXPECT_NEAR(angle_between(near_marker.transform().rotation(), Quat::euler(-90, 0, 0)), 0,
                0.01f);

    EXPECT_EQ(near_marker.layer(), r.radar_layer) << "exactly at the radius counts as inside";
    EXPECT_EQ(near_rim.layer(), r.invisible);
    EXPECT_EQ(far_marker.layer(), r.invisible);
    EXPECT_EQ(far_rim.layer(), r.radar_layer);
    const Vec3 rim = far_rim.transform().position();
    EXPECT_NEAR(rim.x, 100, 1e-3);
    EXPECT_NEAR(rim.y, 0, 1e-3);
    EXPECT_NEAR(rim.z, 0, 1e-3);

    // A tracked object that goes away takes its markers; the others carry on.
    r.w.destroy(*r.near_one);
    r.far_one->transform().set_position({50, 0, 0});
    r.w.step(2);
    EXPECT_FALSE(r.radar->radarObjects[0]);
    EXPECT_EQ(far_marker.layer(), r.radar_layer);
    EXPECT_EQ(far_rim.layer(), r.invisible);
}

// Each rim marker lies towards its own object as the help transform sees it (the help can
// sit off the centre), and the help is left facing the last object it was aimed at. An object
// at the help's very place has no direction: its rim marker keeps the facing before it.
TEST(EnemyRadarTest, EachRimMarkerFacesItsOwnObjectFromTheHelp) {
    struct Case {
        const char* name;
        Vec3 help;                  // where the help transform stands
        std::vector<Vec3> objects;  // tracked objects, in order
        std::vector<Vec3> rims;     // expected rim positions (or {} for "near": not shown)
        Vec3 help_facing;           // the help's forward afterwards
    };
    // Zero can serve as the mark because a shown rim marker lies 100 from the centre, so no real
    // expectation is zero.
    const Vec3 kNear{};  // marks an object inside the radius
    // Directions are taken from the help, but the rim is laid round the centre: with the help at
    // (0, 0, 50), the object at (0, 0, -150) lies along -z and its marker goes to (0, 0, -100).
    // Inside or outside goes by the centre too: in the last case an object 0 from the help but 150
    // from the centre still gets a rim marker.
    const Case cases[] = {
        {"three ways round", {0, 0, 0},
         {{150, 0, 0}, {0, 0, -300}, {-200, 200, 0}},
         {{100, 0, 0}, {0, 0, -100}, {-70.7107f, 70.7107f, 0}},
         {-0.707107f, 0.707107f, 0}},
        {"a near one in between", {0, 0, 0},
         {{0, 0, 400}, {10, 0, 10}, {-120, 0, 0}},
         {{0, 0, 100}, kNear, {-100, 0, 0}},
         {-1, 0, 0}},
        {"seen from a help off the centre", {0, 0, 50},
         {{0, 0, -150}, {150, 0, 50}},
         {{0, 0, -100}, {100, 0, 0}},
         {1, 0, 0}},
        {"one at the help's own place", {0, 0, 150},
         {{200, 0, 150}, {0, 0, 150}},
         {{100, 0, 0}, {100, 0, 0}},
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Radar r;
        std::vector<Ref<GameObject>> tracked;
        for (std::size_t i = 0; i < c.objects.size(); ++i) {
            GameObject& o = r.w.create_object("Tracked");
            o.transform().set_position(c.objects[i]);
            tracked.emplace_back(o);
        }
        r.radar->trackedObjects = tracked;
        r.radar->helpTransform->set_position(c.help);
        r.w.step(2);
        ASSERT_EQ(r.radar->borderObjects.size(), c.objects.size());
        for (std::size_t i = 0; i < c.objects.size(); ++i) {
            GameObject& rim = *r.radar->borderObjects[i];
            GameObject& marker = *r.radar->radarObjects[i];
            if (c.rims[i] == kNear) {
                EXPECT_EQ(rim.layer(), r.invisible) << "object " << i;
                EXPECT_EQ(marker.layer(), r.radar_layer) << "object " << i;
                continue;
            }
            EXPECT_EQ(rim.layer(), r.radar_layer) << "object " << i;
            EXPECT_EQ(marker.layer(), r.invisible) << "object " << i;
            EXPECT_LT(distance(rim.transform().position(), c.rims[i]), 1e-3f) << "object " << i;
        }
        EXPECT_LT(distance(r.radar->helpTransform->forward(), c.help_facing), 1e-4f);
    }
}

TEST(EnemyRadarTest, NoTrackedObjectsNoMarkers) {
    Radar r;
    r.radar->trackedObjects.clear();
    r.w.step(3);
    EXPECT_TRUE(r.radar->radarObjects.empty());
    EXPECT_TRUE(r.radar->borderObjects.empty());
}

struct Attacker {
    World w;
    attackontruck* attacker = nullptr;
    GameObject* rig = nullptr;
    GameObject* fire = nullptr;

    explicit Attacker(const char* ground_tag) {
        // A fixed seed makes the random delays and headings repeat from run to run; it is set
        // before the actor exists.
        Random::seed(7);
        World::BuildScope scope(w);
        // The box is 1 high and centred at -0.5, so its top is at y = 0. From 5 up and 30 degrees
        // down the aim meets it about 8.7 ahead, well inside the 200 to the nearest edge whatever
        // the heading.
        GameObject& ground = test::box(w, "Ground", {0, -0.5f, 0}, {400, 1, 400});
        ground.set_tag(ground_tag);
        GameObject& truck = w.create_object("Truck");
        truck.transform().set_position({0, 5, 0});
        attacker = &truck.add_component<attackontruck>();
        rig = &w.create_object("Gun", &truck.transform());
        rig->transform().set_local_euler_angles({30, 0, 0});  // aimed down at the ground
        attacker->BigRigObj = *rig;
        fire = &w.create_object("BonFire");
        attacker->BonFire = *fire;
    }
    int fires() {
        int n = 0;
        w.visit_objects(true, [&](GameObject& g) {
            n += g.name() == "BonFire(Clone)";
            return true;
        });
        return n;
    }
};

TEST(AttackerTest, SetsAFireWhereItsAimMeetsTheTerrainEveryFourToSixSeconds) {
    Attacker a("Terrain");
    a.w.step(2);
    a.w.run_for(3.9);
    EXPECT_EQ(a.fires(), 0);
    // The longest first delay, 6 s, is over by now, while a second fire cannot come before 8 s, so
    // the count must be exactly one.
    a.w.run_for(2.2);  // 6.1 s
    ASSERT_EQ(a.fires(), 1);
    const float yaw = a.rig->transform().local_euler_angles().y;
    // The angle reads back between 0 and 360, so a heading of -60 appears as 300; each end has
    // half a degree of slack.
    EXPECT_TRUE(yaw <= 59.5f || yaw >= 299.5f) << yaw;  // −60 .. 59
    EXPECT_NEAR(a.rig->transform().local_euler_angles().x, 30, 0.01f) << "only the heading swings";
    GameObject* flame = a.w.find("BonFire(Clone)");
    ASSERT_NE(flame, nullptr);
    EXPECT_NEAR(flame->transform().position().y, 0, 1e-3) << "on the ground";
    EXPECT_NEAR(flame->transform().up().y, 1, 1e-3) << "standing on the hit normal";
    // About 18.2 s have passed in all: delays of six seconds give three fires, delays of four give
    // four.
    a.w.run_for(12.1);
    EXPECT_GE(a.fires(), 3);
    EXPECT_LE(a.fires(), 4);
}

TEST(AttackerTest, NoFireOnOtherGroundOrIntoTheSky) {
    Attacker a("Untagged");
    a.w.step(2);
    EXPECT_EQ(a.attacker->fire(), nullptr);
    // Thirteen seconds hold at least two delays of up to six, so the timer gets its chances too.
    a.w.run_for(13);
    EXPECT_EQ(a.fires(), 0);

    Attacker sky("Terrain");
    // The ground has the right tag here; the upward pitch alone leaves the aim nothing to meet.
    sky.rig->transform().set_local_euler_angles({-30, 0, 0});
    sky.w.step(2);
    EXPECT_EQ(sky.attacker->fire(), nullptr);
}

}  // namespace
}  // namespace sr
