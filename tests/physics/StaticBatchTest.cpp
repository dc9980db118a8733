// Static colliders placed together enter the broadphase as one tree. The world must be the
// one that adding them one at a time gives (Bullet's own way): the same ray hits, the same
// contacts in the same order, the same poses bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RayQuery.h"

namespace sr {
namespace {

struct Record {
    std::vector<std::string> contacts;
    std::vector<std::string> rays;
    std::vector<std::string> poses;
};

std::string bits(Vec3 v) {
    std::ostringstream s;
    s.precision(9);
    s << v.x << ' ' << v.y << ' ' << v.z;
    return s.str();
}

// A track of pieces laid in a line (each a little turned and stepped, their bounds
// overlapping), loose triggers beside it and, when asked, a second stretch laid later while
// bodies already rest on the first.
void lay(World& w, int from, int to) {
    World::BuildScope scope(w);
    for (int i = from; i < to; ++i) {
        const float z = static_cast<float>(i) * 9.5f;
        GameObject& piece = test::box(w, "piece" + std::to_string(i),
                                      {std::sin(0.3f * i), 0.05f * (i % 4), z}, {8, 1, 10});
        piece.transform().set_rotation(Quat::euler(0, 2.0f * (i % 5), 0));
        piece.set_layer(GameLayers::kDriveableArea);
        if (i % 7 == 3) test::trigger_box(w, "gate" + std::to_string(i), {0, 2, z}, {6, 3, 1});
    }
    // Laid later: a patch right under a resting crate, which it meets as it enters.
    if (from > 0) test::box(w, "patch", {0.4f, 0.7f, 2 * 9.5f + 4.6f}, {2, 0.2f, 2});
}

void drop(World& w, Record& run, int at, const char* name) {
    GameObject& g = test::box(w, name, {0.4f, 3, at * 9.5f + 4.6f}, {1, 1, 1});
    test::body(g, 2);
    g.add_component<test::ContactLog>().lines = &run.contacts;
}

void cast_rays(Record& run) {
    for (int i = 0; i < 60; ++i) {
        RaycastHit hit;
        const Vec3 from{-5 + 0.17f * i, 8, -6 + 7.3f * i};
        const bool got = Physics::raycast(
            {.origin = from, .direction = Vec3{0.1f, -1, 0.37f}, .hit_triggers = i % 2 == 0}, hit);
        run.rays.push_back(got ? hit.collider->name() + " " + bits(hit.point) + " " +
                                     bits(hit.normal) + " " + std::to_string(hit.distance)
                               : "miss");
    }
}

Record play(bool bulk, bool second_stretch) {
    World world;
    test::physics(world).set_bulk_static(bulk);
    Record run;
    lay(world, 0, 40);
    drop(world, run, 2, "crate_a");
    drop(world, run, 17, "crate_b");
    cast_rays(run);
    test::fixed_steps(world, 30);  // the crates still settling: awake
    if (second_stretch) {
        lay(world, 40, 70);
        drop(world, run, 55, "crate_c");
    }
    cast_rays(run);
    test::fixed_steps(world, 120);
    cast_rays(run);
    world.visit_objects(false, [&](GameObject& g) {
        if (g.get_component<Rigidbody>())
            run.poses.push_back(g.name() + " " + bits(g.transform().position()));
        return true;
    });
    return run;
}

TEST(StaticBatchTest, ABatchAnswersRaysAndContactsAsOneBuiltPieceByPiece) {
    for (bool second : {false, true}) {
        const Record bulk = play(true, second);
        const Record single = play(false, second);
        EXPECT_EQ(bulk.rays, single.rays) << (second ? "with a second stretch" : "one stretch");
        EXPECT_EQ(bulk.contacts, single.contacts) << (second ? "second stretch" : "one stretch");
        EXPECT_EQ(bulk.poses, single.poses) << (second ? "second stretch" : "one stretch");
        EXPECT_FALSE(bulk.contacts.empty()) << "the crates land on the track";
        EXPECT_EQ(bulk.poses.size(), second ? 3u : 2u);
    }
}

}  // namespace
}  // namespace sr
