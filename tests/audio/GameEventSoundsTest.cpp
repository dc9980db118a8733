// What a player hears in a level, through the game's own scenes: the countdown's beeps and
// go tone, the coin and checkpoint chimes, the clicks of buttons, hits as loud as they are
// hard, the explosion of a death, the tyres squealing in a slide, the engine's revs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/HealthScript.h"
#include "e2e/RunKit.h"
#include "level/countdown.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EngineSound.h"
#include "platform/audio/GameSounds.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace sr {
namespace {

// A clip started, and the real time it started at.
struct Heard {
    std::string clip;
    float volume;
    // Unscaled time at which note() found the clip, which may be a step later than its start.
    double at;
};

// Plays level 1 in the game's real scenes and copies each clip start from the null backend into
// heard, which only() and count() then search. The listen functions do the copying after every
// step. A sound set off by a direct call, such as a click or Damage, is missing from heard until
// note() runs, so tests call it before counting.
class LevelSounds : public ::testing::Test {
  protected:
    LevelSounds() : game(11) { statics().hud.tut = false; }

    // Level 1 from its opening, the mission brief read.
    void play_level_one() {
        game.play_level(1);
        // The brief is clicked away only if its button can be pressed at this point; otherwise the
        // level just goes on.
        if (ClickProbe(*game.world).aim("BriefOk").ok()) {
            ASSERT_TRUE(game.click("BriefOk"));
        }
    }
    // Steps `seconds`, noting every clip that starts.
    void listen(double seconds) {
        // Measured in unscaled time, so the wait also ends while the game's time scale is 0.
        const double end = game.world->time().unscaled_time + seconds;
        while (game.world->time().unscaled_time < end) {
            game.world->step(1);
            note();
        }
    }
    template <class F>
    bool listen_until(F done, double seconds) {
        const double end = game.world->time().unscaled_time + seconds;
        while (game.world->time().unscaled_time < end) {
            game.world->step(1);
            note();
            // Asked after note(), so a condition may use count() and see the step just taken. At
            // least one step is made even if the condition already held; false means the time ran
            // out.
            if (done()) return true;
        }
        return false;
    }
    void note() {
        const auto& plays = backend().plays();
        // Takes up where the last call stopped, so each start is noted once however often this
        // runs: with seen_ at 3 and five plays in the list, entries 3 and 4 are added.
        for (; seen_ < plays.size(); ++seen_)
            heard.push_back({plays[seen_].clip, plays[seen_].volume,
                             game.world->time().unscaled_time});
    }
    // Keeps the order in which the clips started, repeats included, so the result can be checked
    // as a sequence.
    std::vector<Heard> only(std::initializer_list<std::string> clips) const {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (std::find(clips.begin(), clips.end(), h.clip) != clips.end()) out.push_back(h);
        return out;
    }
    int count(const std::string& clip) const { return static_cast<int>(only({clip}).size()); }
    NullAudioBackend& backend() {
        return *game.world->service_or_add<AudioService>().null_backend();
    }
    // Needs a level to be loaded, since both the game manager and its vehicle are followed
    // unchecked.
    GameObject& car() { return *game.gm()->Vehicle; }
    VehicleController& controller() { return *car().get_component<VehicleController>(); }
    // The countdown has let the car go.
    void to_the_start() {
        // Counts from the beginning of the test, so it waits for the first go only; after that it
        // returns within a step.
        ASSERT_TRUE(listen_until([&] { return count("go") > 0; }, 30)) << "no go tone";
    }

    test::Game game;
    std::vector<Heard> heard;

  private:
    std::size_t seen_ = 0;
};

TEST_F(LevelSounds, TheCountdownBeepsOnEachDigitThenPlaysTheGoToneAsTheCarIsLetGo) {
    play_level_one();
    countdown* cd = game.world->find_object_of_type<countdown>(true);
    ASSERT_NE(cd, nullptr);
    ASSERT_TRUE(listen_until([&] { return cd->digit() == 0; }, 30));
    note();
    const std::vector<Heard> start = only({"countdown", "go"});
    // Three digits and the go tone, with nothing else of either name before them.
    ASSERT_EQ(start.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(start[static_cast<std::size_t>(i)].clip, "countdown");
    EXPECT_EQ(start[3].clip, "go");
    // Checks the three gaps between the four sounds, the last one running from the third beep to
    // the go.
    for (std::size_t i = 1; i < start.size(); ++i)
        EXPECT_NEAR(start[i].at - start[i - 1].at, countdown::kDigitSeconds, 0.05)
            << "one beep per digit, the go when the last digit ends";
    EXPECT_FALSE(car().get_component<Rigidbody>()->is_kinematic()) << "released with the go";
    listen(5);
    EXPECT_EQ(count("countdown"), 3) << "no more beeps once it is over";
}

TEST_F(LevelSounds, SkippingTheCountdownPlaysTheGoToneAtOnce) {
    play_level_one();
    countdown* cd = nullptr;
    // The condition also stores what it finds, so cd is set by the time the wait succeeds.
    ASSERT_TRUE(listen_until(
        [&] { return (cd = game.world->find_object_of_type<countdown>()) != nullptr; }, 30));
    ASSERT_TRUE(game.click("CountdownSkip"));
    // The click happened outside listen(), so its sounds have to be collected before they are
    // counted.
    note();
    EXPECT_EQ(count("countdown"), 1) << "the first digit's beep";
    EXPECT_EQ(count("go"), 1);
    // Goes on listening so that a beep or a second go still due after the skip would show up in
    // the counts.
    listen(8);
    EXPECT_EQ(count("countdown"), 1);
    EXPECT_EQ(count("go"), 1);
}

TEST_F(LevelSounds, CoinsChimeAndACheckpointChimesOnce) {
    play_level_one();
    to_the_start();
    // Waits for both events, as either may come first on the road.
    ASSERT_TRUE(listen_until([&] { return count("checkpoint") > 0 && game.ui()->coinsno > 0; },
                             60));
    listen(3);
    EXPECT_EQ(count("coin"), game.ui()->coinsno) << "one chime per coin picked";
    for (const auto& p : backend().plays())
        if (p.clip == "coin") {
            // Compares the clip object itself and not just its name, so another sound called
            // "coin" would fail.
            EXPECT_EQ(p.sound, GameSounds::coin()) << "the two-note chime";
        }
    EXPECT_EQ(count("checkpoint"), 1) << "a passed checkpoint stays quiet";
}

TEST_F(LevelSounds, AHarderHitSoundsLouder) {
    play_level_one();
    to_the_start();
    // Hands a made-up collision straight to the car's handler without stepping the world, so
    // whatever the backend's list gains comes from this hit. Returns the volume of the impact it
    // started, or -1 if there was none, which no real volume can be mistaken for.
    auto hit = [&](float speed) {
        Collision c;
        c.relative_velocity = {0, 0, speed};
        c.contacts.resize(1);
        const std::size_t before = backend().plays().size();
        car().get_component<VehicleController>()->on_collision_enter(c);
        for (std::size_t i = before; i < backend().plays().size(); ++i)
            if (backend().plays()[i].clip == "impact") return backend().plays()[i].volume;
        return -1.0f;
    };
    const float below = hit(controller().minimum_collision_force - 1);
    // The speeds climb from just above silence to well past the loudest hit: 6, 15 and 30 must
    // each be louder than the one before, while 30 and 60 must sound the same.
    const float soft = hit(6), hard = hit(15), crash = hit(30), worse = hit(60);
    EXPECT_EQ(below, -1) << "too soft to count as an impact: silent";
    EXPECT_GT(soft, 0);
    EXPECT_LT(soft, hard);
    EXPECT_LT(hard, crash);
    EXPECT_FLOAT_EQ(crash, worse) << "full loudness from a crash at speed on";
    EXPECT_LE(worse, 1);
}

TEST_F(LevelSounds, ADeathExplodesAndTheEngineFallsSilent) {
    play_level_one();
    to_the_start();
    listen(6);  // past the grace after the start
    AudioSource* hum = nullptr;
    // The car carries several sources, so the engine's is told apart by its clip.
    for (AudioSource* s : car().get_components_in_children<AudioSource>())
        if (s->clip == GameSounds::engine()) hum = s;
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(hum->is_playing());
    car().get_component<HealthScript>()->Damage(300);
    // Damage was called directly, so the explosion it set off is not in heard yet.
    note();
    EXPECT_EQ(count("explosion"), 1);
    // The explosion is checked at once, but the engine is given 0.2 s of steps to fall silent.
    listen(0.2);
    EXPECT_FALSE(hum->is_playing()) << "a wreck has no engine running";
}

TEST_F(LevelSounds, TheTyresSquealInASlideAndStopWhenTheyGrip) {
    play_level_one();
    to_the_start();
    // Takes the pilot off and clears the axes, so nothing drives the car and any squeal can only
    // come from the push below.
    game.pilot->set_enabled(false);
    game.world->service<DrivingAxes>()->code_driven = true;
    game.world->service<DrivingAxes>()->clear();
    listen(1);
    EngineSound& sound = *car().get_component_in_children<EngineSound>();
    EXPECT_EQ(sound.squeal_level(), 0) << "standing on the start";
    EXPECT_EQ(count("squeal"), 0);
    // Thrown sideways across the road: every tyre slides.
    Rigidbody& body = *car().get_component<Rigidbody>();
    // Replaces the whole velocity with 14 m/s along the car's right side, leaving no forward
    // motion for the tyres to roll with.
    body.set_velocity(car().transform().right() * 14.0f);
    listen(0.3);
    EXPECT_GT(sound.squeal_level(), 0.3f);
    // One start over 0.3 s of sliding shows that the squeal is held, not started afresh at each
    // step.
    EXPECT_EQ(count("squeal"), 1);
    body.set_velocity({});
    body.set_angular_velocity({});
    // The level fades rather than dropping at once. It may still be slightly above 0 after 2 s, so
    // the source itself is checked to have stopped as well.
    listen(2);
    EXPECT_LT(sound.squeal_level(), 0.08f) << "gripping again";
    AudioSource* tyres = nullptr;
    for (AudioSource* s : car().get_components_in_children<AudioSource>())
        if (s->clip == GameSounds::squeal()) tyres = s;
    ASSERT_NE(tyres, nullptr);
    EXPECT_FALSE(tyres->is_playing());
}

// The engine heard while the car pulls away at full throttle: within a gear the pitch rises
// with the engine's revs, and each change up drops it and lifts the rasp (the change is heard).
TEST_F(LevelSounds, TheEngineSoundsPitchRisesWithRpm) {
    play_level_one();
    to_the_start();
    EngineSound& sound = *car().get_component_in_children<EngineSound>();
    AudioSource *hum = nullptr, *rasp = nullptr;
    for (AudioSource* s : car().get_components_in_children<AudioSource>()) {
        if (s->clip == GameSounds::engine()) hum = s;
        if (s->clip == GameSounds::engine_load()) rasp = s;
    }
    ASSERT_NE(hum, nullptr);
    ASSERT_NE(rasp, nullptr);
    // The state after one step. Neighbouring samples are compared below, so one has to be taken at
    // every step.
    struct Sample {
        float rpm, pitch, load;
        int gear;
    };
    std::vector<Sample> samples;
    game.pilot->set_enabled(false);
    DrivingAxes& axes = *game.world->service<DrivingAxes>();
    axes.code_driven = true;
    axes.clear();
    // Set after clear(), which would otherwise take the throttle away again.
    axes.throttle = 1;
    for (int i = 0; i < 6 * 60; ++i) {
        game.world->step(1);
        samples.push_back({controller().engine_rpm(), hum->pitch(), rasp->volume(), sound.gear()});
    }
    int changes = 0, rising = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const Sample &a = samples[i - 1], &b = samples[i];
        // At a change up both the pitch and the rasp must fall in the very same step, the rasp to
        // under half: from 0.8 it has to go below 0.4.
        if (b.gear > a.gear) {
            ++changes;
            EXPECT_LT(b.pitch, a.pitch) << "the revs drop at the change to " << b.gear;
            EXPECT_LT(b.load, a.load * 0.5f) << "the throttle lifts at the change";
        } else if (b.gear == a.gear && b.rpm > a.rpm + 1) {
            // Counts only steps where the revs rose by more than 1 rpm in the same gear, so tiny
            // wavers are not judged. Steps with falling revs or a change down are passed over.
            ++rising;
            EXPECT_GT(b.pitch, a.pitch) << "in gear " << b.gear << " at " << b.rpm << " rpm";
        }
    }
    // The loop checks nothing if no step fits its conditions, so these counts make sure that both
    // cases did come up.
    EXPECT_GT(rising, 60) << "the car gathered speed";
    EXPECT_GE(changes, 2) << "through the low gears";
    EXPECT_GT(samples.back().pitch, samples.front().pitch);
}

// Every button a player presses clicks once, whether or not its handler plays a click of its
// own; the level panel's buttons have none.
TEST(ButtonClickTest, EveryPressClicksOnce) {
    test::Game game(7);
    game.world->service<KeyValueStore>()->set_int("ClaimReward", 1);
    // Set, like the stored value above, before the menu scene is loaded, so that the menu starts
    // up with both in place.
    MMController::DirectLS = true;
    game.world->load_scene(1);
    game.world->run_for(1.0);
    if (ClickProbe(*game.world).aim("CloseDaily").ok()) game.click("CloseDaily");
    NullAudioBackend& b = *game.world->service_or_add<AudioService>().null_backend();
    // Counts every click since the world began, including one from closing the daily panel, so
    // each press is judged by the difference it makes.
    auto clicks = [&] { return std::count(b.played().begin(), b.played().end(), "click"); };
    // The order matters: the first press opens the settings, where the other two buttons are.
    for (const char* button : {"SettingsButton", "MusicLouder", "CloseSettings"}) {
        SCOPED_TRACE(button);
        const auto before = clicks();
        ASSERT_TRUE(game.click(button));
        EXPECT_EQ(clicks() - before, 1);
        // Lets the menu settle before the next button is aimed at.
        game.world->run_for(0.5);
    }
}

}  // namespace
}  // namespace sr
