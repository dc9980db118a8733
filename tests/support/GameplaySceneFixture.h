#pragma once
// A world with the game's scenes registered, that lays any level through the real gameplay
// scene builder, as the level panel would have picked it.
#include <gtest/gtest.h>

#include <cstdint>

#include "content/GameScenes.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "state/Keys.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr::test {

class GameplaySceneFixture : public ::testing::Test {
  protected:
    explicit GameplaySceneFixture(std::uint64_t seed) : seed_(seed) {}

    void SetUp() override {
        reset_statics();
        Random::seed(seed_);
        statics().hud.tut = false;
        register_game_scenes(world);
    }
    void TearDown() override { reset_statics(); }

    void play_level(int n) {
        PrefsStore::SetInt(keys::LevelsUnlocked, n);
        PrefsStore::SetInt(keys::LevelNo, n);
        statics().menu.currentLevel = n;
        world.load_scene(2);
        world.step(2);
    }

    World world;

  private:
    std::uint64_t seed_;
};

}  // namespace sr::test
