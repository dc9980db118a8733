/*
 * Drives small effect components inside a headless World and checks what they do to the objects
 * around them. A typical case creates objects, sets public fields, advances the clock with step or
 * run_for, and reads the result back from the neighbouring component. Cases about enabling switch
 * the component off before the first step, so the test picks the moment the effect starts. The
 * time scale, Input::instance and Env::instance are reached statically and outlive a World, so
 * cases that change the scale or the Env instance put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fx/CaptureScreen.h"
#include "fx/Env.h"
#include "fx/OffsetTexture.h"
#include "fx/PArtscript.h"
#include "fx/ParticleEffects.h"
#include "fx/PlayAnimationScript.h"
#include "fx/PlayAutomaicAnim.h"
#include "fx/PlayTween.h"
#include "fx/PlayUIAnim.h"
#include "fx/activtween.h"
#include "fx/planetRotate.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/device/ScreenshotWriter.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
#include "state/Statics.h"
#include "support/TempDir.h"

namespace sr {
namespace {

TEST(PlayAutomaicAnimTest, PlaysAfterItsDelayInRealTimeWhileTheGameIsFrozen) {
    World w;
    PanelAnimation* panel;
    {
        // The objects are built inside a scope that closes before the clock moves, so delay is
        // already 2 when the countdown begins.
        World::BuildScope scope(w);
        GameObject& g = w.create_object("Panel");
        panel = &g.add_component<PanelAnimation>();
        g.add_component<PlayAutomaicAnim>().delay = 2;
    }
    // With game time frozen, only a countdown on real time can open the panel. The checks bracket
    // the delay: 1.9 s is too early, and 1.9 + 0.2 = 2.1 s is past 2.
    Time::set_time_scale(0);
    w.run_for(1.9);
    EXPECT_FALSE(panel->is_open());
    w.run_for(0.2);
    EXPECT_TRUE(panel->is_open());
    // A second firing would toggle or replay the panel, so a further 5 s, more than two delays,
    // has to leave it open.
    w.run_for(5);
    EXPECT_TRUE(panel->is_open()) << "once";
    // The scale is static and would otherwise stay 0 for later tests. EXPECT failures do not end
    // the test, so this line is reached even when a check above fails.
    Time::set_time_scale(1);
}

TEST(PlayUIAnimTest, PlayAnimTogglesTheObjectsPanel) {
    World w;
    GameObject& g = w.create_object("Item");
    auto& panel = g.add_component<PanelAnimation>();
    g.add_component<PlayUIAnim>().delay = 0.4f;
    w.step();
    // The panel is read straight after the call with no step between, so the toggle has to take
    // effect inside PlayAnim itself rather than after the 0.4 s delay.
    call_operation(g, "PlayUIAnim.PlayAnim");
    EXPECT_TRUE(panel.is_open());
}

// Badge object with an optional position tween (x from 0 to 10) and scale tween (0.5 to 1), both
// lasting 1 s, plus a PlayTween that starts disabled.
struct Tweened {
    World w;
    GameObject* g = nullptr;
    PlayTween* play = nullptr;
    int finished = 0;
    Tweened(bool position, bool scale) {
        World::BuildScope scope(w);
        g = &w.create_object("Badge");
        g->add_component<Image>();
        if (position) {
            auto& t = g->add_component<TweenPosition>();
            t.from = {0, 0, 0};
            t.to = {10, 0, 0};
            t.duration = 1;
            // The listener holds this, so a Tweened must stay where it was constructed; copying or
            // moving it would leave the callback counting in the old object.
            t.on_finished.add_listener([this] { ++finished; });
        }
        if (scale) {
            auto& t = g->add_component<TweenScale>();
            t.from = {0.5f, 0.5f, 0.5f};
            t.to = {1, 1, 1};
            t.duration = 1;
        }
        play = &g->add_component<PlayTween>();
        // Switched off while still building, so the tweens first play by themselves and PlayTween
        // acts when a test enables it.
        play->set_enabled(false);
    }
};

TEST(PlayTweenTest, EachEnableRestartsBothTweensWithFreshCopies) {
    Tweened t(true, true);
    t.w.run_for(2);  // both played out
    ASSERT_NEAR(t.g->transform().position().x, 10, 1e-3);
    // Kept for comparing addresses after the restart, which tells a new component from a rewound
    // old one.
    TweenPosition* old_position = t.g->get_component<TweenPosition>();
    TweenScale* old_scale = t.g->get_component<TweenScale>();
    t.play->set_enabled(true);
    // Checked before any step: enabling must put the object at the tween's from values itself, or
    // one frame would show it at the end position.
    EXPECT_EQ(t.g->transform().position(), Vec3(0, 0, 0)) << "back at the start at once";
    EXPECT_EQ(t.g->transform().local_scale(), Vec3(0.5f, 0.5f, 0.5f));
    t.w.step();
    // After one step a single tween of each kind remains, so the replaced ones are gone and do not
    // pile up with repeated enables.
    ASSERT_EQ(t.g->get_components<TweenPosition>().size(), 1u);
    ASSERT_EQ(t.g->get_components<TweenScale>().size(), 1u);
    EXPECT_NE(t.g->get_component<TweenPosition>(), old_position);
    EXPECT_NE(t.g->get_component<TweenScale>(), old_scale);
    EXPECT_TRUE(t.g->get_component<Image>()->enabled());
    // Half of the 1 s run from 0 to 10 gives about 5. The 0.3 tolerance is 3 percent of the path,
    // which leaves room for the step already taken.
    t.w.run_for(0.5);
    EXPECT_NEAR(t.g->transform().position().x, 5, 0.3f);
    t.w.run_for(1);
    EXPECT_NEAR(t.g->transform().position().x, 10, 1e-3);
    EXPECT_NEAR(t.g->transform().local_scale().x, 1, 1e-3);
    // One finish comes from the original tween and one from its copy, so the copy has to carry the
    // listeners over as well as the numbers.
    EXPECT_EQ(t.finished, 2) << "the finish callbacks came along";

    // Off and on again with no step between; the restart must not depend on a frame passing while
    // disabled.
    t.play->set_enabled(false);
    t.play->set_enabled(true);
    EXPECT_EQ(t.g->transform().position(), Vec3(0, 0, 0)) << "and again";
}

TEST(PlayTweenTest, AnObjectWithoutTweensIsLeftAlone) {
    Tweened t(false, false);
    t.g->transform().set_position({1, 2, 3});
    t.w.step();
    t.play->set_enabled(true);
    t.w.step();
    EXPECT_EQ(t.g->transform().position(), Vec3(1, 2, 3));
    EXPECT_TRUE(t.g->get_components<TweenPosition>().empty());
}

// Door object with a PlayAnimationScript and, on request, a two-layer Animator. Each state is
// added with its layer number last: Idle and Open on layer 0, Blink and Null on layer 1.
struct Animated {
    World w;
    GameObject* g = nullptr;
    Animator* animator = nullptr;
    PlayAnimationScript* play = nullptr;
    explicit Animated(bool own_animator) {
        World::BuildScope scope(w);
        g = &w.create_object("Door");
        if (own_animator) {
            animator = &g->add_component<Animator>();
            animator->add_layer("Base");
            animator->add_state("Idle", 1, 0);
            animator->add_state("Open", 1, 0);
            animator->add_layer("Lights");
            animator->add_state("Blink", 1, 1);
            animator->add_state("Null", 1, 1);
        }
        play = &g->add_component<PlayAnimationScript>();
        // The position in this list is the layer: layer 0 goes to Open, and the empty entry sends
        // layer 1 to Null.
        play->stateNames = {"Open", ""};
        play->set_enabled(false);
    }
    // Where a layer is heading: the state being faded in, or the current state when no fade is
    // running. This lets a test check right after the enable without knowing how far the fade has
    // come.
    std::string target(int layer) const {
        const std::string& next = animator->next_state(layer);
        return next.empty() ? animator->current_state(layer) : next;
    }
};

TEST(PlayAnimationScriptTest, AnEmptyNameCrossFadesItsLayerToNull) {
    Animated a(true);
    a.w.step();
    // Both layers start in a state other than their target, so arriving at Open and Null proves
    // that a change took place.
    a.animator->play("Idle", 0);
    a.animator->play("Blink", 1);
    a.play->set_enabled(true);
    // The test never assigns the script's animator field, so the script has to pick up the
    // Animator on its own object.
    EXPECT_EQ(a.play->animator.get(), a.animator);
    EXPECT_EQ(a.target(0), "Open");
    EXPECT_EQ(a.target(1), "Null");
    // Half a second is enough for the fades to end, after which the targets must be the current
    // states.
    a.w.run_for(0.5);
    EXPECT_EQ(a.animator->current_state(0), "Open");
    EXPECT_EQ(a.animator->current_state(1), "Null");
}

TEST(PlayAnimationScriptTest, WithoutAnAnimatorNothingHappens) {
    Animated a(false);
    a.w.step();
    a.play->set_enabled(true);
    EXPECT_FALSE(a.play->animator);
}

// Calls the trigger handlers directly, so the outcome depends on the collider passed in and not on
// real contacts. The untagged crate and a leaving player must both leave the tween off; the
// entering player switches it on.
TEST(ActivtweenTest, OnlyThePlayerEnteringStartsTheTween) {
    World w;
    w.service_or_add<PhysicsWorld>();
    GameObject& gate = w.create_object("Gate");
    gate.add_component<BoxCollider>().set_trigger(true);
    auto& trigger = gate.add_component<activtween>();
    GameObject& bridge = w.create_object("Bridge");
    auto& tween = bridge.add_component<TweenPosition>();
    tween.to = {0, 5, 0};
    tween.set_enabled(false);
    trigger.tp = tween;
    GameObject& crate = w.create_object("Crate");
    Collider& crate_c = crate.add_component<BoxCollider>();
    GameObject& car = w.create_object("Car");
    car.set_tag("Player");
    Collider& car_c = car.add_component<BoxCollider>();
    w.step();
    trigger.on_trigger_enter(crate_c);
    EXPECT_FALSE(tween.enabled());
    trigger.on_trigger_exit(car_c);
    EXPECT_FALSE(tween.enabled());
    trigger.on_trigger_enter(car_c);
    EXPECT_TRUE(tween.enabled());
}

TEST(OffsetTextureTest, ScrollsWithGameTimeAndStandsStillWhenFrozen) {
    World w;
    GameObject& g = w.create_object("Belt");
    auto& mesh = g.add_component<MeshRenderer>();
    auto& scroll = g.add_component<OffsetTexture>();
    scroll.offsetX = 0.5f;
    w.run_for(2);
    // The expected offset uses the clock's own reading, since run_for(2) may end slightly off 2 s.
    // At 0.5 per second the offset is about -1 after 2 s; the minus sign gives the scroll
    // direction.
    const double t = w.time().time;
    EXPECT_NEAR(mesh.material.texture_offset.x, -0.5 * t, 1e-4);
    EXPECT_NEAR(t, 2, 0.02);
    EXPECT_FLOAT_EQ(mesh.material.texture_offset.y, 0);
    const Vec2 held = mesh.material.texture_offset;
    Time::set_time_scale(0);
    w.run_for(1);
    // Restored before the last check, so the static scale is back to normal whatever that check
    // finds.
    Time::set_time_scale(1);
    EXPECT_EQ(mesh.material.texture_offset, held);
}

TEST(PlanetRotateTest, TurnsFactorTimesSpeedDegreesPerSecond) {
    World w;
    GameObject& g = w.create_object("Planet");
    auto& spin = g.add_component<planetRotate>();
    spin.rotateFactorZ = 2;
    w.step();
    // Angle and time are both sampled after the first step, so the comparison covers the same
    // interval. Factor 2 gives 0.2 degrees per second, about 2 degrees over 10 s.
    const double t0 = w.time().time;
    const float z0 = g.transform().euler_angles().z;
    w.run_for(10);
    const double dt = w.time().time - t0;
    EXPECT_NEAR(g.transform().euler_angles().z - z0, 0.2 * dt, 1e-3);
    EXPECT_NEAR(g.transform().euler_angles().x, 0, 1e-4);
}

TEST(PArtscriptTest, EachEnableSwitchesEveryEffectOnAndNeverOff) {
    World w;
    GameObject& g = w.create_object("Sparks");
    auto& p = g.add_component<PArtscript>();
    p.set_enabled(false);
    GameObject& spark = w.create_object("Spark");
    GameObject& flame = w.create_object("Flame");
    // Both effect objects start inactive, so finding them active later can be put down to the
    // enable. Disabling the component afterwards leaves them on.
    spark.set_active(false);
    flame.set_active(false);
    p.sparkpart = {spark};
    p.fire_flame = {flame};
    w.step();
    EXPECT_FALSE(spark.active_self());
    p.set_enabled(true);
    EXPECT_TRUE(spark.active_self());
    EXPECT_TRUE(flame.active_self());
    p.set_enabled(false);
    EXPECT_TRUE(flame.active_self());
}

TEST(EnvTest, TheFirstEnvOfARunSurvivesAndLaterCopiesRemoveThemselves) {
    // Env::instance is static and may still hold a value from an earlier test, which would make
    // this run's first Env look like a later copy.
    reset_statics();
    World w;
    auto with_env = [](World& world, Scene&) { world.create_object("Env").add_component<Env>(); };
    w.add_scene("Menu", with_env);
    w.add_scene("Gameplay", with_env);
    w.load_scene(0);
    w.step(2);
    Env* first = Env::instance.get();
    ASSERT_NE(first, nullptr);
    w.load_scene(1);
    // Scene 1 builds its own Env, and the extra steps give that copy time to be created and to
    // remove itself before the count.
    w.step(3);
    int count = 0;
    w.visit_objects(true, [&](GameObject& g) {
        count += g.get_component<Env>() != nullptr;
        return true;
    });
    EXPECT_EQ(count, 1);
    // A count of 1 alone would also hold if the newcomer had replaced the old one; comparing the
    // pointer shows that the first one survived.
    EXPECT_EQ(Env::instance.get(), first);
    reset_statics();
}

TEST(CaptureScreenTest, KSavesNumberedScreenshotsThatCountOnAcrossRuns) {
    test::TempDir dir;
    const std::string store = dir.file("prefs.db");
    const std::string shots = (dir.path() / "shots").string();
    std::filesystem::create_directories(shots);
    // One program run: a fresh World over the same store file and folder. Whatever carries over to
    // the next call must have gone through the disk.
    auto run = [&](int presses) {
        World w;
        w.add_service<KeyValueStore>(store);
        auto& writer = w.add_service<ScreenshotWriter>(shots);
        writer.set_frame_grabber([](FrameImage& img) {
            img.width = img.height = 2;
            // 2 x 2 pixels at 4 bytes each make the 16 bytes filled here.
            img.rgba.assign(16, 200);
            return true;
        });
        w.create_object("Capture").add_component<CaptureScreen>();
        w.step();
        for (int i = 0; i < presses; ++i) {
            // Press and release get a step each, so the component sees separate key presses rather
            // than one held key.
            Input::instance().feed_key(Key::K, true);
            w.step();
            Input::instance().feed_key(Key::K, false);
            w.step();
        }
        // Waits for pending writes, so the files exist before this World is destroyed and the
        // folder is listed.
        writer.wait_idle();
    };
    run(2);
    // Two presses give 1 and 2; the new World must continue with 3 instead of overwriting 1.
    run(1);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(shots))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order. Plain text order matches number order here because
    // the numbers have one digit.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Screenshot1.png", "Screenshot2.png", "Screenshot3.png"}));
}

TEST(ParticleEffectsTest, BurstsFireAsTheyAppearAndPlumesKeepGoing) {
    World w;
    struct Case {
        ParticleEffect kind;
        bool keeps_going;
    } cases[] = {{ParticleEffect::Mud, false},     {ParticleEffect::Explosion, false},
                 {ParticleEffect::Revival, false}, {ParticleEffect::Smoke, true},
                 {ParticleEffect::Fire, true},     {ParticleEffect::Sparks, true}};
    std::vector<ParticleEmitter*> emitters;
    for (const Case& c : cases) {
        GameObject& g = make_particle_effect(w, "Effect", c.kind);
        // Switched off before the first step, so the emitters begin together when they are
        // activated below.
        g.set_active(false);
        emitters.push_back(g.get_component<ParticleEmitter>());
    }
    w.step();
    for (ParticleEmitter* e : emitters) e->game_object().set_active(true);
    w.run_for(0.2);
    for (ParticleEmitter* e : emitters) EXPECT_GT(e->live_count(), 0);
    w.run_for(3);
    // At 3.2 s the bursts must have no live particles left while the plumes still have some. The
    // index in the message names the failing row of cases.
    for (std::size_t i = 0; i < emitters.size(); ++i)
        EXPECT_EQ(emitters[i]->live_count() > 0, cases[i].keeps_going) << i;
}

}  // namespace
}  // namespace sr
