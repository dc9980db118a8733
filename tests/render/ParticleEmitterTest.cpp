/*
 * Checks how many particles a ParticleEmitter keeps alive by stepping a World at a fixed 1/60 s,
 * with no window opened.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"

namespace sr {
namespace {

TEST(ParticleEmitterTest, ABurstLivesItsLifetimeAndRespectsTheCap) {
    World world;
    GameObject& fx = world.create_object("Mud");
    // Held inactive until the fields are set, so that activation sees the burst and the cap; the
    // first count is read before any frame has run.
    fx.set_active(false);
    auto& e = fx.add_component<ParticleEmitter>();
    e.burst = 500;
    e.max_particles = 40;
    e.lifetime = 0.5f;
    fx.set_active(true);
    EXPECT_EQ(e.live_count(), 40);
    for (int i = 0; i < 20; ++i) world.frame(1.0 / 60);  // 0.33 s
    EXPECT_EQ(e.live_count(), 40);
    for (int i = 0; i < 20; ++i) world.frame(1.0 / 60);  // past 0.5 s
    EXPECT_EQ(e.live_count(), 0);
}

TEST(ParticleEmitterTest, ALoopingEmitterKeepsEmittingAtItsRate) {
    World world;
    GameObject& fx = world.create_object("Smoke");
    fx.set_active(false);
    auto& e = fx.add_component<ParticleEmitter>();
    e.burst = 0;
    e.loop = true;
    e.rate = 30;
    e.lifetime = 10;
    fx.set_active(true);
    // Sixty frames make one second, so 30 a second gives about 30, none near its 10 s end.
    for (int i = 0; i < 60; ++i) world.frame(1.0 / 60);
    EXPECT_NEAR(e.live_count(), 30, 2);
    ParticleEmitter copy(e);
    EXPECT_EQ(copy.live_count(), 0) << "a clone starts without the original's particles";
}

}  // namespace
}  // namespace sr
