/*
 * Checks the game's named sounds for loudness, length and sharing, and the rule that turns speed
 * into engine pitch. The last test swaps in a recording backend to see which pitch changes reach a
 * voice that is already playing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/World.h"

namespace sr {
namespace {

TEST(GameSoundsTest, EveryNamedSoundIsAudibleAndShort) {
    for (const char* name :
         {"click", "coin", "countdown", "tick", "landing", "engine", "impact", "explosion"}) {
        auto clip = GameSounds::by_name(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        // Compares the pointers, so a second request must return the very same clip and not an
        // equal copy.
        EXPECT_EQ(GameSounds::by_name(name), clip) << "made once and shared";
        float peak = 0;
        for (float s : *clip->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(clip->length(), 0.0f);
        EXPECT_LT(clip->length(), 2.0f);
    }
    // An unknown name gives a null pointer and does not throw.
    EXPECT_FALSE(GameSounds::by_name("horn"));
}

// In a loop the last sample is followed by the first, so a large step between them would be heard
// as a click at every repeat.
TEST(GameSoundsTest, TheEngineLoopJoinsWithoutAJump) {
    const auto& s = *GameSounds::engine()->samples();
    EXPECT_NEAR(s.front(), s.back(), 0.05f);
}

TEST(GameSoundsTest, EnginePitchRisesWithSpeedAndStopsAtTopSpeed) {
    EXPECT_FLOAT_EQ(GameSounds::engine_pitch(0), 0.8f);
    EXPECT_FLOAT_EQ(GameSounds::engine_pitch(180), 2.4f);
    EXPECT_FLOAT_EQ(GameSounds::engine_pitch(400), 2.4f) << "past top speed";
    EXPECT_FLOAT_EQ(GameSounds::engine_pitch(-90), GameSounds::engine_pitch(90)) << "reversing";
    EXPECT_LT(GameSounds::engine_pitch(60), GameSounds::engine_pitch(120));
}

// Remembers the pitch each voice was last given.
class PitchBackend : public AudioBackend {
  public:
    // Keyed by voice. An entry appears on play, is overwritten by set_pitch and goes away on stop.
    std::map<int, float> pitch;
    void play(int voice, std::shared_ptr<const AudioClip>, float, float p, bool) override {
        pitch[voice] = p;
    }
    void stop(int voice) override { pitch.erase(voice); }
    void set_volume(int, float) override {}
    void set_pitch(int voice, float p) override { pitch[voice] = p; }
    void set_master_volume(float) override {}
};

TEST(GameSoundsTest, ALoopingSourceChangesPitchWhileItPlays) {
    World world;
    auto backend = std::make_unique<PitchBackend>();
    // Taken before the move: the service then owns the backend, but the object stays where it is
    // and the reference remains valid.
    PitchBackend& b = *backend;
    world.service_or_add<AudioService>().set_backend(std::move(backend));
    auto& src = world.create_object("Car").add_component<AudioSource>();
    src.clip = GameSounds::engine();
    src.loop = true;
    src.play();
    ASSERT_EQ(b.pitch.size(), 1u);
    src.set_pitch(1.7f);
    EXPECT_FLOAT_EQ(b.pitch.begin()->second, 1.7f);

    auto& shot = world.create_object("Horn").add_component<AudioSource>();
    shot.clip = GameSounds::coin();
    shot.play();
    // The source takes the new value, yet a playing sound that does not loop is not changed in the
    // backend.
    shot.set_pitch(2.0f);
    EXPECT_EQ(shot.pitch(), 2.0f);
    // The voice number is not known here, so it is found by elimination: the engine's voice is the
    // one at 1.7.
    int coin_voice = 0;
    for (auto& [v, p] : b.pitch)
        if (p != 1.7f) coin_voice = v;
    EXPECT_FLOAT_EQ(b.pitch[coin_voice], 1.0f) << "a one-shot keeps its start pitch";
}

}  // namespace
}  // namespace sr
