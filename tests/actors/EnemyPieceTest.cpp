// Which piece an enemy keeps to: the centre line nearest where it starts, the first in scene
// order on a tie. The pick is checked against the plain walk over the scene-ordered list of
// pieces, over placements on and between pieces, ties, and pieces that do not count.

#include <gtest/gtest.h>

#include <limits>

#include "actors/EnemyDriver.h"
#include "platform/core/World.h"
#include "track/TrackSegment.h"

namespace sr {
namespace {

// A piece from `from` to `to` (world positions), under `holder`.
TrackSegment& piece(World& w, Transform* holder, const std::string& name, Vec3 from, Vec3 to) {
    GameObject& g = w.create_object(name, holder);
    g.transform().set_position(from);
    auto& seg = g.add_component<TrackSegment>();
    GameObject& end = w.create_object("End", &g.transform());
    end.transform().set_position(to);
    seg.segmentEndPoint = end.transform();
    return seg;
}

struct Line {
    bool has = false;
    Vec3 a, b;
};

// The walk over every piece in scene order, the first nearest one kept.
Line walked_line(const World& w, Vec3 here, float margin) {
    Line out;
    float best = std::numeric_limits<float>::infinity();
    for (TrackSegment* p : w.find_objects_of_type<TrackSegment>()) {
        if (!p->segmentEndPoint) continue;
        const Vec3 a = p->transform().position(), b = p->segmentEndPoint->position();
        const Vec3 ab = b - a;
        const float len = ab.length();
        if (len < 1e-3f) continue;
        const float t = clamp01((here - a).dot(ab) / (len * len));
        const float d = (here - (a + ab * t)).sqr_length();
        if (d >= best) continue;
        best = d;
        const float m = std::min(margin, len / 2);
        const Vec3 dir = ab / len;
        out = {true, a + dir * m, b - dir * m};
    }
    return out;
}

// Pieces: A and B in a row along +z with a 10 m gap, C parallel to A 20 m to its right,
// D created before A but placed after C in scene order, a piece too short to count, one
// without an end point, one switched off. Each is nearer some placement than the others.
struct Track {
    World w;
    TrackSegment* a = nullptr;
    TrackSegment* b = nullptr;
    TrackSegment* c = nullptr;
    TrackSegment* d = nullptr;
    Track() {
        World::BuildScope scope(w);
        GameObject& track = w.create_object("Track");
        Transform* t = &track.transform();
        d = &piece(w, t, "D", {-40, 0, 0}, {-40, 0, 80});
        a = &piece(w, t, "A", {0, 0, 0}, {0, 0, 80});
        b = &piece(w, t, "B", {0, 0, 90}, {0, 0, 170});
        c = &piece(w, t, "C", {20, 0, 0}, {20, 0, 80});
        d->transform().set_sibling_index(3);  // after C
        piece(w, t, "Stub", {0, 0, 200}, {0, 0, 200.0005f});
        piece(w, t, "Loose", {0, 0, 300}, {0, 0, 380}).segmentEndPoint.reset();
        piece(w, t, "Off", {-20, 0, 0}, {-20, 0, 80}).game_object().set_active(false);
    }
};

TEST(EnemyPieceTest, KeepsToTheSamePieceAsAWalkOverThePiecesInSceneOrder) {
    struct Case {
        const char* where;
        Vec3 at;
    };
    const Case cases[] = {
        {"on A", {0, 1, 40}},
        {"on B", {0, 1, 130}},
        {"off A's side, nearer A than C", {6, 1, 40}},
        {"between A and C, as near to each (a tie)", {10, 1, 40}},
        {"in the gap, as near A's end as B's start (a tie)", {0, 1, 85}},
        {"between C and D's row, off the ends", {-20, 1, 40}},
        {"on the switched-off piece: the nearest live one", {-21, 1, 40}},
        {"past the stub and the loose piece: B's end", {0, 1, 320}},
        {"behind the start: A's start", {0, 1, -50}},
        {"beyond C to the right", {60, 5, 10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        Track t;
        GameObject& enemy = t.w.create_object("Enemy");
        enemy.transform().set_position(k.at);
        auto& driver = enemy.add_component<EnemyDriver>();
        t.w.step(1);
        const Line want = walked_line(t.w, k.at, driver.margin);
        ASSERT_TRUE(want.has);
        ASSERT_TRUE(driver.has_line());
        EXPECT_EQ(driver.line_from(), want.a);
        EXPECT_EQ(driver.line_to(), want.b);
    }
}

// The ties go to the piece first in scene order, whichever was made first.
TEST(EnemyPieceTest, ATieGoesToThePieceFirstInSceneOrder) {
    struct Case {
        const char* where;
        Vec3 at;
        Vec3 line_from;  // the winner's start, inside its margin
    };
    const Case cases[] = {
        {"A before C", {10, 1, 40}, {0, 0, 8}},
        {"A before B", {0, 1, 85}, {0, 0, 8}},
        {"C before D (D made first)", {-10, 1, 40}, {0, 0, 8}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        Track t;
        if (k.at.x < 0) {
            // A is out of it: C at +20 and D at -40 are 30 m from x = -10.
            t.a->game_object().set_active(false);
        }
        GameObject& enemy = t.w.create_object("Enemy");
        enemy.transform().set_position(k.at);
        auto& driver = enemy.add_component<EnemyDriver>();
        t.w.step(1);
        ASSERT_TRUE(driver.has_line());
        const Vec3 want = k.at.x < 0 ? Vec3{20, 0, 8} : k.line_from;
        EXPECT_EQ(driver.line_from(), want);
    }
}

// A piece placed at a position that is not a number (a content fault) is never chosen.
TEST(EnemyPieceTest, APieceWithoutNumbersIsPassedOver) {
    Track t;
    t.a->transform().set_position({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    GameObject& enemy = t.w.create_object("Enemy");
    enemy.transform().set_position({4, 1, 40});
    auto& driver = enemy.add_component<EnemyDriver>();
    t.w.step(1);
    ASSERT_TRUE(driver.has_line());
    EXPECT_EQ(driver.line_from(), (Vec3{20, 0, 8})) << "C, the nearest piece left";
}

TEST(EnemyPieceTest, NoPieceThatCountsLeavesItWithoutALine) {
    World w;
    {
        World::BuildScope scope(w);
        piece(w, nullptr, "Stub", {0, 0, 0}, {0, 0, 0.0005f});
        piece(w, nullptr, "Loose", {0, 0, 10}, {0, 0, 90}).segmentEndPoint.reset();
        piece(w, nullptr, "Off", {5, 0, 0}, {5, 0, 80}).game_object().set_active(false);
    }
    GameObject& enemy = w.create_object("Enemy");
    auto& driver = enemy.add_component<EnemyDriver>();
    w.step(1);
    EXPECT_FALSE(driver.has_line());
}

}  // namespace
}  // namespace sr
