/*
 * Plays clips through audio sources in a world stepped by hand and checks what the null backend
 * took note of, so most of it needs no sound device. The fixture's source reaches that backend
 * through the world's audio service, which also works out the master volume from the listener.
 * Time passes only in run_for, so each test picks its waits to fall just before or just after a
 * clip's end. The clip tests look at lengths and samples directly. The last test leaves the world
 * out and drives the SDL backend with voice numbers of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/World.h"

namespace sr {
namespace {

class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        source = &world.create_object("coin").add_component<AudioSource>();
        source->clip = AudioClip::tone("coin", 880, 0.5f);
    }
    // Adds the audio service on first use. It has to be running on the null backend, since the
    // pointer is followed unchecked.
    NullAudioBackend& backend() { return *world.service_or_add<AudioService>().null_backend(); }

    World world;
    // Belongs to the world above and is valid as long as its object there is.
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, IsPlayingForTheClipsLengthThenStops) {
    source->clip = AudioClip::tone("coin", 880, 0.5f);
    EXPECT_FALSE(source->is_playing());
    source->play();
    EXPECT_TRUE(source->is_playing());
    // The clip lasts 0.5 s: at 0.45 s it still plays, and the further 0.1 s takes it to 0.55 s,
    // past its end.
    world.run_for(0.45);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->time(), 0.45f, 0.02f);
    world.run_for(0.1);
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(backend().played(), (std::vector<std::string>{"coin"}));

    // Frozen at time scale 0 a sound still plays out.
    world.time().time_scale = 0;
    source->play();
    world.run_for(0.6);
    EXPECT_FALSE(source->is_playing());

    // Twice the pitch, half the time.
    source->set_pitch(2);
    // At pitch 2 the 0.5 s clip is over after 0.25 s, inside the 0.3 s run. The time scale is
    // still 0 here.
    source->play();
    world.run_for(0.3);
    EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioTest, LoopsUntilStoppedAndOneShotsLayerOverTheClip) {
    source->clip = AudioClip::tone("tick", 440, 0.2f);
    source->loop = true;
    source->play();
    // One second is five lengths of this 0.2 s clip, so only the loop can keep it playing.
    world.run_for(1);
    EXPECT_TRUE(source->is_playing());
    source->stop();
    EXPECT_FALSE(source->is_playing());

    source->loop = false;
    source->play();
    source->play_one_shot(AudioClip::noise_burst("click", 0.6f));
    source->play_one_shot(AudioClip::noise_burst("click", 0.6f));
    // At 0.3 s the 0.2 s tick has ended and the 0.6 s clicks have not; the 0.4 s further on brings
    // it to 0.7 s, past them all.
    world.run_for(0.3);
    EXPECT_TRUE(source->is_playing()) << "the clip is over, the one-shots are not";
    // The four starts are the looped tick, the second tick and two clicks. The passes of the loop
    // do not count as starts.
    EXPECT_EQ(backend().played().size(), 4u) << "a one-shot does not stop what plays";
    world.run_for(0.4);
    EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioTest, SwitchedOffSourcesStopAndPlayNothingAndPlayOnAwakePlaysOnEachEnable) {
    source->clip = AudioClip::silent("explosion", 2);
    source->play();
    source->game_object().set_active(false);
    EXPECT_FALSE(source->is_playing());
    source->play();
    EXPECT_FALSE(source->is_playing()) << "a disabled source plays nothing";

    GameObject* tick = nullptr;
    {
        World::BuildScope scope(world);
        tick = &world.create_object("TimerTick");
        // Switched off before the source is added, so that play_on_awake has nothing to start
        // until set_active(true) below.
        tick->set_active(false);
        auto& s = tick->add_component<AudioSource>();
        s.clip = AudioClip::tone("tick", 1000, 0.1f);
        s.loop = true;
        s.play_on_awake = true;
    }
    auto* s = tick->get_component<AudioSource>();
    EXPECT_FALSE(s->is_playing());
    tick->set_active(true);
    EXPECT_TRUE(s->is_playing());
    tick->set_active(false);
    EXPECT_FALSE(s->is_playing());
    tick->set_active(true);
    EXPECT_TRUE(s->is_playing());
}

TEST_F(AudioTest, OnlyAnEnabledListenerHearsAndTheGlobalVolumeScalesIt) {
    AudioService& audio = world.service_or_add<AudioService>();
    EXPECT_FLOAT_EQ(backend().master_volume(), 0) << "no listener, no sound";
    auto& ears = world.create_object("CameraMain").add_component<AudioListener>();
    EXPECT_FLOAT_EQ(backend().master_volume(), 1);
    AudioListener::set_volume(0);  // a result panel is open
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_FLOAT_EQ(backend().master_volume(), 0);
    // A volume above 1 is held at 1.
    AudioListener::set_volume(3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    // Switching the listener off silences the output but leaves the global volume alone, which is
    // why switching it on again brings back 1.
    ears.set_enabled(false);
    EXPECT_FLOAT_EQ(audio.master_volume(), 0);
    ears.set_enabled(true);
    EXPECT_FLOAT_EQ(audio.master_volume(), 1);
}

TEST(AudioClipTest, GeneratedClipsHaveTheirLengthAndSoundTheSameEveryTime) {
    auto tone = AudioClip::tone("beep", 440, 0.25f);
    EXPECT_EQ(tone->name(), "beep");
    // The count is rounded to the nearest sample: at 22050 a second, 0.25 s is 5512.5, which gives
    // 5513.
    ASSERT_EQ(tone->samples()->size(),
              static_cast<std::size_t>(0.25 * AudioClip::kSampleRate + 0.5));
    float peak = 0;
    for (float v : *tone->samples()) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    auto a = AudioClip::noise_burst("hit", 0.1f), b = AudioClip::noise_burst("hit", 0.1f);
    EXPECT_EQ(*a->samples(), *b->samples());
    auto silent = AudioClip::silent("none", 0.1f);
    for (float v : *silent->samples()) ASSERT_EQ(v, 0);
    EXPECT_FLOAT_EQ(AudioClip::from_samples("raw", std::vector<float>(11025))->length(), 0.5f);
}

// A generated clip knows its length at once and renders its samples only when first asked
// (a headless run that never mixes never pays for them), once.
TEST(AudioClipTest, AGeneratedClipRendersOnFirstUseOnly) {
    int made = 0;
    // The length comes from the sample count given here, not from the function's result: 44100
    // samples at 22050 a second are 2 s, though only 100 get made.
    auto clip = AudioClip::generated("tune", 44100, [&] {
        ++made;
        return std::vector<float>(100, 0.25f);  // short: padded with silence
    });
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    World world;
    // With a listener the master volume is not 0, so the samples left unmade below cannot be put
    // down to a muted world.
    world.create_object("Ears").add_component<AudioListener>();
    auto& s = world.create_object("Radio").add_component<AudioSource>();
    s.clip = clip;
    s.play();
    world.run_for(0.5);
    EXPECT_TRUE(s.is_playing());
    EXPECT_EQ(made, 0) << "the null backend needs no samples";
    // This first call renders the clip. The three after it reuse the result, so the counter stays
    // at 1.
    ASSERT_EQ(clip->samples()->size(), 44100u);
    EXPECT_EQ((*clip->samples())[99], 0.25f);
    EXPECT_EQ((*clip->samples())[100], 0.0f);
    clip->samples();
    EXPECT_EQ(made, 1);
}

TEST(SdlAudioBackendTest, MixesVoicesIntoAnSdlDevice) {
    // Has to come before the backend is built, as SDL picks its driver when audio starts. The last
    // argument of 0 keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlAudioBackend sdl;
    if (!sdl.is_open()) GTEST_SKIP() << "no SDL audio device here";
    sdl.set_master_volume(0.5f);
    // Clips of 5 s far outlast the test, so a voice leaves the count only through stop.
    sdl.play(1, AudioClip::tone("a", 440, 5), 1, 1, false);
    sdl.play(2, AudioClip::tone("b", 660, 5), 1, 1, true);
    EXPECT_EQ(sdl.voice_count(), 2);
    sdl.stop(1);
    EXPECT_EQ(sdl.voice_count(), 1);
    sdl.stop(2);
    EXPECT_EQ(sdl.voice_count(), 0);
}

}  // namespace
}  // namespace sr
