/*
 * Checks the built-in sounds and the engine's pitch rules as numbers, without a sound device.
 * Clips are fetched by name or track index, their samples scanned for the loudest point, and
 * fetched again to see that the same object comes back. The engine is checked twice: as a plain
 * pitch for a speed, and as a note with gear, revs and pitch swept over the speed range. One test
 * sends real sources through the audio service to a small recording backend, to see which pitch
 * changes reach a voice that is already sounding.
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
        // A fatal check, because the lines below dereference the clip.
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        // Compares the two pointers, so an equal copy with the same samples would fail.
        EXPECT_EQ(GameSounds::by_name(name), clip) << "made once and shared";
        float peak = 0;
        // The absolute value makes a negative swing count as much as a positive one: samples of
        // 0.2 and -0.6 give a peak of 0.6.
        for (float s : *clip->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(clip->length(), 0.0f);
        EXPECT_LT(clip->length(), 2.0f);
    }
    EXPECT_FALSE(GameSounds::by_name("horn"));
}

TEST(GameSoundsTest, TheEngineLoopJoinsWithoutAJump) {
    const auto& s = *GameSounds::engine()->samples();
    // When the clip loops, the last sample is followed by the first, so a large step between them
    // would be heard as a click on each round.
    EXPECT_NEAR(s.front(), s.back(), 0.05f);
}

TEST(GameSoundsTest, EnginePitchRisesWithSpeedAndStopsAtTopSpeed) {
    EXPECT_FLOAT_EQ(GameSounds::engine_pitch(0), 0.8f);
    EXPECT_FLOAT_EQ(GameSounds::engine_pitch(180), 2.4f);
    EXPECT_FLOAT_EQ(GameSounds::engine_pitch(400), 2.4f) << "past top speed";
    // Only the size of the speed matters, not its sign.
    EXPECT_FLOAT_EQ(GameSounds::engine_pitch(-90), GameSounds::engine_pitch(90)) << "reversing";
    EXPECT_LT(GameSounds::engine_pitch(60), GameSounds::engine_pitch(120));
}

// Remembers the pitch each voice was last given.
class PitchBackend : public AudioBackend {
  public:
    // A voice has an entry from its start until it is stopped, so the map's size is the number of
    // voices now held.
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
    // Taken before the move below, which leaves the local pointer empty; the service then owns the
    // backend.
    PitchBackend& b = *backend;
    world.service_or_add<AudioService>().set_backend(std::move(backend));
    auto& src = world.create_object("Car").add_component<AudioSource>();
    src.clip = GameSounds::engine();
    src.loop = true;
    src.play();
    // Fatal, since reading the first entry of an empty map below would be undefined.
    ASSERT_EQ(b.pitch.size(), 1u);
    src.set_pitch(1.7f);
    EXPECT_FLOAT_EQ(b.pitch.begin()->second, 1.7f);

    auto& shot = world.create_object("Horn").add_component<AudioSource>();
    shot.clip = GameSounds::coin();
    shot.play();
    shot.set_pitch(2.0f);
    // The source reports the new value even though its voice does not take it, so the two are
    // checked apart.
    EXPECT_EQ(shot.pitch(), 2.0f);
    // The voice's number is not known here, so it is found as the entry that is not at the
    // engine's 1.7. Had the coin followed the change, it would be found at 2.0 and fail the check
    // below.
    int coin_voice = 0;
    for (auto& [v, p] : b.pitch)
        if (p != 1.7f) coin_voice = v;
    EXPECT_FLOAT_EQ(b.pitch[coin_voice], 1.0f) << "a one-shot keeps its start pitch";
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// Through the gears the engine's pitch rises with the revs, falls back at each change up
// (the change is heard), and sits a little higher under throttle.
TEST(GameSoundsTest, TheEnginesPitchRisesWithTheRevsAndFallsAtEachChangeUp) {
    const float top = 180;
    GameSounds::EngineNote last = GameSounds::engine_note(0, top, 0);
    EXPECT_EQ(last.gear, 1);
    EXPECT_NEAR(last.revs, 0.12f, 1e-4f) << "idling at a standstill";
    int changes = 0;
    // Whole steps are exact in a float, so the last pass is at 180 itself and the red line check
    // after the loop reads that note.
    for (float kmh = 1; kmh <= top; kmh += 1) {
        const GameSounds::EngineNote note = GameSounds::engine_note(kmh, top, 0);
        if (note.gear == last.gear) {
            EXPECT_GT(note.pitch, last.pitch) << kmh << " km/h in gear " << note.gear;
            EXPECT_GT(note.revs, last.revs);
        } else {
            // Also rules out a change down while the speed rises.
            EXPECT_EQ(note.gear, last.gear + 1) << "one gear at a time, at " << kmh;
            EXPECT_LT(note.pitch, last.pitch - 0.2f) << "the revs drop at the change to "
                                                     << note.gear;
            ++changes;
        }
        last = note;
    }
    // Starting in gear 1, four single steps up end in gear 5.
    EXPECT_EQ(changes, 4) << "five gears";
    EXPECT_NEAR(last.revs, 1.0f, 1e-4f) << "the red line at top speed";
    EXPECT_EQ(GameSounds::engine_note(-60, top, 0).pitch, GameSounds::engine_note(60, top, 0).pitch)
        << "reversing";
    EXPECT_GT(GameSounds::engine_note(60, top, 1).pitch, GameSounds::engine_note(60, top, 0).pitch)
        << "under load";
    EXPECT_EQ(GameSounds::engine_note(400, top, 0).gear, 5) << "past top speed";
}

// Every clip the game asks for by name exists, has sound in it, and the tunes loop on whole
// bars (lengths differ by tempo).
TEST(GameSoundsTest, EveryNamedClipAndTuneHasSound) {
    for (const char* name : {"click", "coin", "countdown", "tick", "landing", "engine", "impact",
                             "explosion", "engine_load", "squeal", "go", "checkpoint"}) {
        SCOPED_TRACE(name);
        auto clip = GameSounds::by_name(name);
        ASSERT_TRUE(clip);
        float peak = 0;
        for (float v : *clip->samples()) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.0f);
    }
    EXPECT_FALSE(GameSounds::by_name("no such sound"));
    float lengths[3];
    for (int t = 0; t < 3; ++t) {
        auto tune = GameSounds::music(t);
        ASSERT_TRUE(tune);
        lengths[t] = tune->length();
        EXPECT_GT(lengths[t], 5.0f) << "a few bars";
        EXPECT_EQ(GameSounds::music(t), tune) << "made once";
    }
    // Only neighbouring tunes are compared; the first and the third may be equally long.
    EXPECT_NE(lengths[0], lengths[1]);
    EXPECT_NE(lengths[1], lengths[2]);
}

}  // namespace
}  // namespace sr
