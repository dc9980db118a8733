// Tyre smoke, skid marks and landing dust on the test car, driven on a wide flat box.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "fx/ImpactFx.h"
#include "fx/ParticleEffects.h"
#include "fx/SkidMarks.h"
#include "fx/WheelEffects.h"
#include "physics/PhysicsTestKit.h"
#include "platform/render/ParticleEmitter.h"

namespace sr {
namespace {

// Rig starts the car here so that it has no real fall before it settles; the heights in DropCase
// are added on top.
constexpr float kRestHeight = 0.894f;  // the test car's centre at rest on flat ground

// One car in a world of its own, so that no smoke, dust or mark carries over between cases. The
// raw pointers are read from the effects once, in the constructor, and point into world, so they
// must not be used after the Rig is gone.
struct Rig {
    World world;
    test::VehicleParts car;
    WheelEffects* fx = nullptr;
    ParticleEmitter* smoke = nullptr;
    ParticleEmitter* dust = nullptr;
    SkidMarks* marks = nullptr;

    explicit Rig(float height = kRestHeight) {
        test::ground(world, {4000, 1, 4000});
        car = test::vehicle(world, {0, height, 0});
        {
            World::BuildScope scope(world);
            fx = &add_wheel_effects(world, *car.root);
        }
        smoke = fx->smoke.get();
        dust = fx->dust.get();
        marks = fx->skid_marks.get();
    }
    void steps(int n) { test::fixed_steps(world, n); }
    // Read from the transform at the call, so a velocity built from it follows the way the car
    // points at that moment.
    Vec3 forward() const { return car.root->transform().forward(); }
    Vec3 right() const { return car.root->transform().right(); }
};

TEST(WheelEffectsTest, TheBuilderWiresTheCarsEffects) {
    Rig r;
    ASSERT_NE(r.smoke, nullptr);
    ASSERT_NE(r.dust, nullptr);
    ASSERT_NE(r.marks, nullptr);
    r.steps(25);  // settled on its wheels
    EXPECT_EQ(r.smoke->live_count(), 0) << "no puff at rest";
    EXPECT_EQ(r.dust->live_count(), 0) << "settling onto the ground is no landing";
    EXPECT_EQ(r.marks->live_count(), 0);
}

// One way of driving the settled car. drive runs once: a velocity it sets is a single push, while
// a throttle or brake it sets stays held through the steps that follow.
struct SlideCase {
    const char* name;
    std::function<void(Rig&)> drive;
    bool smokes;
};

TEST(WheelEffectsTest, SmokeAndMarksComeFromASlideNotFromRollingStraight) {
    const SlideCase cases[] = {
        {"rolling straight at 80 km/h",
         [](Rig& r) { r.car.body->set_velocity(r.forward() * (80 / 3.6f)); }, false},
        {"accelerating hard from rest", [](Rig& r) { r.car.controller->input.throttle = 1; },
         false},
        {"thrown sideways at 10 m/s",
         [](Rig& r) { r.car.body->set_velocity(r.forward() * 8.0f + r.right() * 10.0f); }, true},
        {"every wheel locked from 90 km/h",  // the test car has no anti-lock brake
         [](Rig& r) {
             r.car.body->set_velocity(r.forward() * (90 / 3.6f));
             r.car.controller->input.brake = 1;
         },
         true},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.steps(25);
        c.drive(r);
        int most_smoke = 0;
        // Starts far above any puff, so a case that should smoke but emits nothing also fails the
        // height check.
        float lowest = 1e9f;
        for (int i = 0; i < 40; ++i) {
            r.steps(1);
            // The peak is kept because puffs have a lifetime, and a count read after the last step
            // could miss those already gone.
            most_smoke = std::max(most_smoke, r.smoke->live_count());
            for (const Particle& p : r.smoke->particles()) lowest = std::min(lowest, p.position.y);
        }
        if (c.smokes) {
            EXPECT_GT(most_smoke, 10);
            EXPECT_GT(r.marks->live_count(), 3);
            EXPECT_LT(lowest, 0.3f) << "puffs start at the tyre's contact with the road";
        } else {
            EXPECT_EQ(most_smoke, 0);
            EXPECT_EQ(r.marks->live_count(), 0);
        }
    }
}

TEST(WheelEffectsTest, SkidMarksLieJustAboveTheRoadAlongTheWheelsPath) {
    Rig r;
    r.steps(25);
    r.car.body->set_velocity(r.forward() * (90 / 3.6f));
    r.car.controller->input.brake = 1;
    r.steps(30);
    ASSERT_GT(r.marks->live_count(), 0);
    for (const Decal& d : r.marks->decals()) {
        // The list holds the whole ring, including slots not yet used and marks faded to zero
        // alpha, whose corners say nothing about the road.
        if (d.color.a <= 0) continue;
        for (const Vec3& c : d.corners) {
            EXPECT_NEAR(c.y, r.marks->lift, 0.01f) << "on the road (top at y 0), lifted";
            EXPECT_GT(c.y, 0.005f) << "never in the road's own depth";
        }
        // A quad about as wide as the tyre, joined to the wheel's path.
        EXPECT_NEAR(distance(d.corners[0], d.corners[1]), r.marks->width, 1e-3f);
        // Corners 0 and 1 span the mark's width, corners 1 and 2 its length. A mark has to reach
        // mark_step but may overshoot it, here by less than four times.
        const float length = distance(d.corners[1], d.corners[2]);
        EXPECT_GE(length, r.fx->mark_step - 1e-3f);
        EXPECT_LT(length, 4 * r.fx->mark_step);
    }
}

// Skid marks without a car or ground: marks are laid by hand, so the slot and age of each are
// known exactly.
struct Marks {
    World world;
    SkidMarks* marks = nullptr;
    explicit Marks(int capacity) {
        World::BuildScope scope(world);
        marks = &world.create_object("Marks").add_component<SkidMarks>();
        // Set before the first mark is laid, because that is when the ring's storage is set aside
        // at this size.
        marks->capacity = capacity;
        marks->fade_seconds = 2;
    }
    // Lays n marks end to end along z, each 1 m long, with no time passing between them, so they
    // share one age. The starting z identifies a mark later: lay(3, 10) gives marks starting at
    // 10, 11 and 12.
    void lay(int n, float from_z = 0) {
        for (int i = 0; i < n; ++i) {
            const float z = from_z + static_cast<float>(i);
            marks->add_mark({0, 0, z}, {0, 0, z + 1}, {0, 1, 0});
        }
    }
    void run(double seconds) {
        // Rounded rather than cut off: a quotient such as 0.46 / 0.02 can land just under 23 in
        // floating point, and truncation would then lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02)); ++i) world.frame(0.02);
    }
};

// The fade is linear over fade_seconds, here 2. After 0.5 s three quarters of the alpha is left,
// after 1.5 s one quarter; the mark still counts as live at 1.96 s and no longer at 2.06 s.
TEST(SkidMarksTest, AMarkFadesOutOverItsSecondsAndIsGoneAfter) {
    Marks m(8);
    m.world.step();
    m.lay(1);
    ASSERT_EQ(m.marks->live_count(), 1);
    const float start = m.marks->decals()[0].color.a;
    EXPECT_NEAR(start, m.marks->color.a, 1e-6f);
    m.run(0.5);
    const float quarter = m.marks->decals()[0].color.a;
    m.run(1.0);
    const float most = m.marks->decals()[0].color.a;
    EXPECT_NEAR(quarter, start * 0.75f, 0.02f);
    EXPECT_NEAR(most, start * 0.25f, 0.02f);
    m.run(0.46);
    EXPECT_EQ(m.marks->live_count(), 1) << "still there just before its 2 s";
    m.run(0.1);
    EXPECT_EQ(m.marks->live_count(), 0) << "gone after 2 s";
    EXPECT_EQ(m.marks->decals()[0].color.a, 0);
}

// The next slot is the number of marks laid modulo the capacity: 3 after three marks, then 6 mod 4
// = 2. The second batch starts at z 10, 11 and 12 and goes to slots 3, 0 and 1, which leaves slot
// 2 with the mark from z 2.
TEST(SkidMarksTest, TheRingWrapsOntoTheOldestMarkWithoutGrowing) {
    Marks m(4);
    m.world.step();
    m.lay(3);
    EXPECT_EQ(m.marks->next_slot(), 3);
    EXPECT_EQ(m.marks->decals().size(), 4u) << "set aside at the first mark";
    const Decal* storage = m.marks->decals().data();
    m.lay(3, 10);  // six marks in four slots: the first two are overwritten
    EXPECT_EQ(m.marks->next_slot(), 2);
    EXPECT_EQ(m.marks->live_count(), 4);
    EXPECT_EQ(m.marks->decals().size(), 4u);
    EXPECT_EQ(m.marks->decals().data(), storage) << "no new storage";
    EXPECT_FLOAT_EQ(m.marks->decals()[0].corners[0].z, 11) << "the fifth mark took slot 0";
    EXPECT_FLOAT_EQ(m.marks->decals()[1].corners[0].z, 12);
    EXPECT_FLOAT_EQ(m.marks->decals()[2].corners[0].z, 2) << "the third one stays";
    // A mark laid later fades later: the newest outlives the older ones.
    m.run(1.0);
    // Goes to slot 2, over the last mark of the first batch. After another 1.1 s the other three
    // are 2.1 s old and gone, while this one is 1.1 s old.
    m.lay(1, 20);
    m.run(1.1);
    EXPECT_EQ(m.marks->live_count(), 1);
    EXPECT_FLOAT_EQ(m.marks->decals()[2].corners[0].z, 20);
}

// Three marks that cannot be drawn: one with equal ends, one with strength 0, and one running
// along the normal, which leaves no sideways direction to give it width. A dropped mark must not
// use up a slot either, or it would push out a visible one.
TEST(SkidMarksTest, AMarkOfNoLengthOrStrengthIsDropped) {
    Marks m(4);
    m.world.step();
    m.marks->add_mark({1, 0, 1}, {1, 0, 1}, {0, 1, 0});
    m.marks->add_mark({1, 0, 1}, {1, 0, 3}, {0, 1, 0}, 0);
    m.marks->add_mark({1, 0, 1}, {1, 2, 1}, {0, 1, 0});  // straight up the normal
    EXPECT_EQ(m.marks->live_count(), 0);
    EXPECT_EQ(m.marks->next_slot(), 0);
}

TEST(WheelEffectsTest, DustCountFollowsTheFallSpeedFromItsThresholdOn) {
    Rig r;
    const WheelEffects& fx = *r.fx;
    // These two pin the tuning values that the worked numbers below depend on, so a retuning stops
    // here instead of failing in the arithmetic.
    ASSERT_EQ(fx.dust_min_speed, 3);
    ASSERT_EQ(fx.dust_per_speed, 5);
    EXPECT_EQ(fx.dust_for(0), 0);
    EXPECT_EQ(fx.dust_for(3.0f), 0) << "at the threshold: none";
    // The count is the whole fall speed times dust_per_speed, not the excess over the threshold,
    // so it jumps from 0 straight to 16.
    EXPECT_EQ(fx.dust_for(3.01f), 16) << "just above it: 15.05 rounds up";
    EXPECT_EQ(fx.dust_for(4.0f), 20);
    EXPECT_EQ(fx.dust_for(100), fx.max_dust) << "capped";
    // NaN makes every ordered comparison false, so a plain "below the threshold" test would not
    // catch it, and converting it to an integer is undefined.
    EXPECT_EQ(fx.dust_for(std::nanf("")), 0);
}

struct DropCase {
    const char* name;
    float height;     // of the car's centre above its rest height, m
    // Negative values throw the car upwards, as the hop case does.
    float push_down;  // m/s downwards at the start
    bool dusty;
};

// The most dust seen in the air after a drop.
int dust_of_drop(const DropCase& c) {
    // The car starts in the air and is not settled first, so the landing being measured is its
    // first contact with the ground.
    Rig r(kRestHeight + c.height);
    r.car.body->set_velocity({0, -c.push_down, 0});
    int most = 0;
    for (int i = 0; i < 150; ++i) {
        r.steps(1);
        most = std::max(most, r.dust->live_count());
    }
    return most;
}

TEST(WheelEffectsTest, DustRisesFromALandingAboveTheSpeedAndNotBelow) {
    // Landing speed follows from sqrt(v² + 2gh). The 0.3 m drop gives about 2.4 m/s and the hop
    // about 2.9, both under the threshold of 3. The last case lands at about 8.2 m/s but after
    // only some 0.025 s in the air, so speed alone is not enough to raise dust.
    const DropCase cases[] = {
        {"a 0.3 m drop", 0.3f, 0, false},
        {"a hop: up at 2.5 m/s from 0.1 m", 0.1f, -2.5f, false},
        {"a 1.5 m drop (5.4 m/s)", 1.5f, 0, true},
        {"a fast short fall: 0.2 m at 8 m/s", 0.2f, 8, false},  // in the air under 0.3 s
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int dust = dust_of_drop(c);
        if (c.dusty)
            EXPECT_GT(dust, 10);
        else
            EXPECT_EQ(dust, 0);
    }
    // About 8.9 m/s against 5.4 at the ground.
    EXPECT_GT(dust_of_drop({"4 m", 4, 0, true}), dust_of_drop({"1.5 m", 1.5f, 0, true}))
        << "a harder landing raises more";
}

// A car landing at speed leaves its dust at the wheels, thrown along the way it goes.
TEST(WheelEffectsTest, DustStartsAtTheWheelsThatLandedAndGoesAlongWithTheCar) {
    Rig r(kRestHeight + 2);
    r.car.body->set_velocity(r.forward() * 20.0f);
    float lowest = 1e9f;
    // Stops at the first step that shows dust, so the heights and velocities read below belong to
    // fresh particles.
    for (int i = 0; i < 60 && r.dust->live_count() == 0; ++i) {
        r.steps(1);
        for (const Particle& p : r.dust->particles()) lowest = std::min(lowest, p.position.y);
    }
    ASSERT_GT(r.dust->live_count(), 0);
    EXPECT_LT(lowest, 0.3f);
    // Averaged over the burst, since single particles may scatter; the mean should be the car's 20
    // m/s times the share that dust_carried passes on.
    float along = 0;
    for (const Particle& p : r.dust->particles()) along += p.velocity.dot(r.forward());
    along /= static_cast<float>(r.dust->live_count());
    EXPECT_NEAR(along, 20 * r.fx->dust_carried, 2.5f);
}

// A hit's sparks and flash burst where the car touched what it hit, not where they wait.
TEST(ImpactFxTest, SparksAndFlashBurstAtTheContactOfTheHit) {
    Rig r;
    GameObject* sparks = nullptr;
    GameObject* flash = nullptr;
    {
        World::BuildScope scope(r.world);
        // Centred at z 12 and 1 m thick, so the face towards the car is at z 11.5, the value the
        // checks below expect.
        test::box(r.world, "wall", {0, 1, 12}, {10, 2, 1});
        sparks = &make_particle_effect(r.world, "Sparks", ParticleEffect::Sparks,
                                       &r.car.root->transform());
        sparks->transform().set_local_position({0, 0, -1.5f});  // at the back, far from the hit
        sparks->set_active(false);
        // A child of the sparks, so it shows only when both objects are active; switching on the
        // flash alone would not be enough.
        flash =
            &make_particle_effect(r.world, "Flash", ParticleEffect::Flash, &sparks->transform());
        flash->set_active(false);
        auto& fx = r.car.root->add_component<ImpactFx>();
        fx.sparks = *sparks;
        fx.flash = *flash;
        // The hit reaches ImpactFx through this listener, which names its target method by string.
        r.car.controller->impact_effects.add(Ref<Object>(*r.car.root), "ImpactFx.Play");
    }
    r.steps(25);
    // Settling onto the wheels must not count as a hit, or the loop below would end before the car
    // reaches the wall.
    EXPECT_FALSE(sparks->active_self());
    r.car.body->set_velocity({0, 0, 12});
    // Ends at the first step with sparks, so the position read next is that of this hit, before
    // the car moves on.
    for (int i = 0; i < 100 && !sparks->active_self(); ++i) r.steps(1);
    ASSERT_TRUE(sparks->active_self()) << "the hit sparked";
    EXPECT_TRUE(flash->active_in_hierarchy()) << "and flashed";
    const Vec3 at = sparks->transform().position();
    EXPECT_NEAR(at.z, 11.5f, 0.4f) << "on the wall's face";
    const ParticleEmitter& e = *sparks->get_component<ParticleEmitter>();
    ASSERT_GT(e.live_count(), 0);
    // The particles are checked as well as the object: sparks emitted before the move to the
    // contact would still sit behind the car.
    EXPECT_NEAR(e.particles().front().position.z, 11.5f, 0.6f);
}

// Tyre smoke spreads as it hangs; an effect without an end size keeps its size.
TEST(WheelEffectsTest, SmokePuffsSpreadAsTheyAge) {
    World w;
    GameObject& g = make_particle_effect(w, "TyreSmoke", ParticleEffect::TyreSmoke);
    const ParticleEmitter& smoke = *g.get_component<ParticleEmitter>();
    // Built by hand and never emitted, so its age can be set freely without stepping the world.
    Particle p;
    p.size = smoke.size;
    p.lifetime = smoke.lifetime;
    p.age = 0;
    EXPECT_FLOAT_EQ(smoke.size_at(p), smoke.size);
    p.age = smoke.lifetime / 2;
    EXPECT_FLOAT_EQ(smoke.size_at(p), (smoke.size + smoke.end_size) / 2);
    // Twice the lifetime: without a clamp the growth would run on past end_size.
    p.age = smoke.lifetime * 2;
    EXPECT_FLOAT_EQ(smoke.size_at(p), smoke.end_size) << "held at the end";
    EXPECT_GT(smoke.end_size, 2 * smoke.size);
    const ParticleEmitter& sparks =
        *make_particle_effect(w, "Sparks", ParticleEffect::Sparks).get_component<ParticleEmitter>();
    // The particle keeps its age from above, past its lifetime, so any growth would show here.
    p.size = sparks.size;
    EXPECT_FLOAT_EQ(sparks.size_at(p), sparks.size);
}

}  // namespace
}  // namespace sr
