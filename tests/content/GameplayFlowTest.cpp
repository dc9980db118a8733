// The gameplay scene as a player meets it: the real scene builder, the real vehicle and
// triggers, and buttons clicked with the pointer through the UI's hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "actors/EnemyDriver.h"
#include "actors/EnemyRadar.h"
#include "actors/HPScript.h"
#include "actors/HealthScript.h"
#include "actors/PlayerScript.h"
#include "app/KeyShortcuts.h"
#include "content/GameScenes.h"
#include "content/VehicleCatalog.h"
#include "level/CarController.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "level/checkpoint.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/ScreenshotWriter.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"
#include "support/GameplaySceneFixture.h"
#include "support/TempDir.h"
#include "track/TrackGenerator.h"
#include "track/TrackSegment.h"

namespace sr {
namespace {

constexpr double kIntro = 9;        // three shots of 3 s
constexpr double kCountdown = 7.5;  // three digits of 2.5 s

class GameplayFlowTest : public test::GameplaySceneFixture {
  protected:
    GameplayFlowTest() : GameplaySceneFixture(11) {}

    GameManagerScript& gm() { return *world.find_object_of_type<GameManagerScript>(); }
    UIController& ui() { return *world.find_object_of_type<UIController>(); }
    GameObject& car() { return *gm().Vehicle; }
    Rigidbody& body() { return *car().get_component<Rigidbody>(); }
    static bool shown(const Ref<GameObject>& g) { return g && g->active_in_hierarchy(); }

    // Where the element of the active object `name` is on the screen; false when it is not
    // laid out (inactive, or no such object).
    bool screen_point(std::string_view name, Vec2& at) {
        GameObject* g = world.find(name);
        bool found = false;
        world.service_or_add<UiSystem>().visit([&](const UiSystem::Element& e) {
            if (e.object != g || found) return;
            at = e.placement.to_screen(e.frame.rect.center());
            found = true;
        });
        return g && found;
    }
    // A click with the pointer on the middle of the active button `name`: true when the hit
    // test there finds that button, able to click, and it was pressed and let go.
    bool click(std::string_view name) {
        Vec2 at;
        if (!screen_point(name, at)) return false;
        Button* hit = world.service_or_add<UiSystem>().hit_test(at);
        if (!hit || hit->game_object().name() != name) return false;
        Input& input = world.service_or_add<Input>();
        input.feed_mouse_move(at);
        input.feed_mouse_button(0, true);
        world.step();
        input.feed_mouse_button(0, false);
        world.step();
        return true;
    }
    // A key as the window's front end takes it, shortcuts included.
    void press_key(Key k) {
        Input& input = world.service_or_add<Input>();
        input.feed_key(k, true);
        world.step();
        KeyShortcuts::apply(world);
        input.feed_key(k, false);
        world.step();
    }
    // Every active camera that draws over the whole screen above the main camera.
    std::vector<std::string> cameras_over_main() {
        std::vector<std::string> over;
        for (Camera* c : world.find_objects_of_type<Camera>())
            if (c->depth > 0 && c->viewport.width >= 1 && c->game_object().active_in_hierarchy())
                over.push_back(c->game_object().name());
        return over;
    }

    // Drives the car through the checkpoint the track laid; its position.
    Vec3 pass_checkpoint() {
        GameObject* cp = world.find("Checkpoint");
        if (!cp) return {};
        const Vec3 gate = cp->transform().position();
        body().set_velocity({});
        car().transform().set_position(gate + Vec3{0, 1, -1});
        world.run_for(0.5);
        return gate;
    }
};

// The level played to its failed panel after passing the checkpoint, then REVIVE.
TEST_F(GameplayFlowTest, AReviveStartsDrivingAtOnceUnderTheMainCamera) {
    play_level(2);
    world.run_for(kIntro + kCountdown + 0.5);
    ASSERT_FALSE(body().is_kinematic());
    // The car put just before the checkpoint the track laid drives through its trigger.
    GameObject* cp = world.find("Checkpoint");
    ASSERT_NE(cp, nullptr);
    const Vec3 gate = cp->transform().position();
    body().set_velocity({});
    car().transform().set_position(gate + Vec3{0, 1, -1});
    world.run_for(0.5);
    ASSERT_EQ(GameManagerScript::checkpointname, "Checkpoint");
    gm().start_routine(gm().LevelFailed());
    world.run_for(3.2);
    ASSERT_TRUE(shown(ui().LevelFailedP));
    ASSERT_TRUE(click("ReviveButton"));
    world.step(2);
    ASSERT_EQ(world.active_scene().name(), "Gameplay");

    EXPECT_TRUE(cameras_over_main().empty()) << cameras_over_main().front();
    GameObject& main = *ui().CameraMain;
    EXPECT_TRUE(main.active_in_hierarchy());
    EXPECT_TRUE(main.get_component<CameraBrain>()->enabled());
    // Right after the reload the camera already films the car from behind.
    const Vec3 to_camera = main.transform().position() - car().transform().position();
    EXPECT_LT(to_camera.dot(car().transform().forward()), -2.0f) << "behind the car";
    EXPECT_LT(to_camera.length(), 15.0f) << "near it";
    EXPECT_FALSE(shown(ui().SkipButton));
    EXPECT_FALSE(shown(ui().levelStartPanel)) << "no GET READY";
    EXPECT_FALSE(shown(ui().countdownobj));
    EXPECT_TRUE(shown(ui().InGameUI));
    EXPECT_TRUE(shown(ui().acc)) << "GAS is up";
    EXPECT_FALSE(body().is_kinematic());
    EXPECT_EQ(world.find("Checkpoint"), nullptr) << "the checkpoint used is switched off";
    EXPECT_TRUE(GameManagerScript::currentCheckpoint) << "and is the respawn point again";

    world.run_for(1);
    EXPECT_FALSE(shown(ui().CheckPointUi)) << "the car does not pass it a second time";
    Vec3 p = car().transform().position();
    EXPECT_NEAR(p.z, gate.z, 3.0f);

    press_key(Key::P);
    EXPECT_TRUE(shown(ui().PausePanel)) << "P pauses a revived level";
    ASSERT_TRUE(click("ResumeButton"));
    EXPECT_FALSE(shown(ui().PausePanel));
    ASSERT_TRUE(click("PauseButton"));
    EXPECT_TRUE(shown(ui().PausePanel)) << "so does the pause button";
}

TEST_F(GameplayFlowTest, TheCarTakesNoThrottleBeforeTheCountdownLetsItGo) {
    play_level(1);
    world.run_for(0.5);
    const Vec3 start = car().transform().position();
    Input& input = world.service_or_add<Input>();
    input.feed_key(Key::UpArrow, true);
    world.run_for(kIntro + kCountdown - 1);
    EXPECT_LT((car().transform().position() - start).length(), 0.5f) << "held on the start";
    EXPECT_EQ(ui().coinsno, 0);
    world.run_for(3);
    EXPECT_GT((car().transform().position() - start).length(), 5.0f) << "released, it drives";
    input.feed_key(Key::UpArrow, false);
}

TEST_F(GameplayFlowTest, SkipEndsTheIntroShotsAndTheMainCameraTakesOver) {
    play_level(1);
    world.run_for(1);
    ASSERT_FALSE(cameras_over_main().empty()) << "the first shot is up";
    ASSERT_TRUE(click("SkipButton"));
    EXPECT_TRUE(cameras_over_main().empty());
    EXPECT_TRUE(ui().CameraMain->get_component<CameraBrain>()->enabled());
    EXPECT_TRUE(shown(ui().countdownobj)) << "the countdown starts at once";
    EXPECT_FALSE(shown(ui().SkipButton));
    const Vec3 start = car().transform().position();
    world.service_or_add<Input>().feed_key(Key::UpArrow, true);
    for (int i = 0; i < 9 * 60; ++i) {
        world.step();
        ASSERT_TRUE(cameras_over_main().empty()) << "no shot comes back, at frame " << i;
    }
    EXPECT_GT((car().transform().position() - start).length(), 5.0f)
        << "released by the countdown 7.5 s after the skip";
    world.service_or_add<Input>().feed_key(Key::UpArrow, false);
}

TEST_F(GameplayFlowTest, TheCameraKeepsFollowingAfterAHitAndHoldsAtDeath) {
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    HealthScript& health = *car().get_component<HealthScript>();
    CameraBrain& brain = *ui().CameraMain->get_component<CameraBrain>();
    ASSERT_TRUE(brain.enabled());
    health.Damage(5);
    EXPECT_LT(health.currentHealth, 100);
    const Vec3 cam_before = ui().CameraMain->transform().position();
    world.service_or_add<Input>().feed_key(Key::UpArrow, true);
    world.run_for(3);
    world.service_or_add<Input>().feed_key(Key::UpArrow, false);
    EXPECT_TRUE(brain.enabled());
    const Vec3 cam_after = ui().CameraMain->transform().position();
    EXPECT_GT(cam_after.z - cam_before.z, 10.0f) << "the camera went down the track with the car";
    EXPECT_LT((cam_after - car().transform().position()).length(), 30.0f);

    world.run_for(5.1);  // past the grace period
    health.Damage(300);
    EXPECT_FALSE(brain.enabled()) << "the death holds its own view";
}

// REPLAY plays the level just played again; NEXT goes on to the one after it.
TEST_F(GameplayFlowTest, TheCompletionPanelReplaysTheLevelPlayedAndNextGoesOn) {
    struct Case {
        const char* button;
        int level_after;
    };
    for (const Case& k : {Case{"ReplayButton", 3}, Case{"NextButton", 4}}) {
        SCOPED_TRACE(k.button);
        play_level(3);
        gm().start_routine(gm().LevelCompleteDirect(0.1f));
        world.run_for(1.5);
        ASSERT_TRUE(shown(ui().LevelCompleteP));
        ASSERT_TRUE(click(k.button));
        world.run_for(2.5);
        ASSERT_EQ(world.active_scene().name(), "Gameplay");
        EXPECT_EQ(ui().level_no, k.level_after);
        ASSERT_NE(ui().level_root(), nullptr);
        EXPECT_EQ(ui().level_root()->name(), "Level" + std::to_string(k.level_after));
        EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 4) << "progress kept";
    }
}

// Off the side of the track: 1 s after it is below the track the car is back on it, at the
// start or at the checkpoint passed, facing down the track, at rest.
TEST_F(GameplayFlowTest, ACarThatFallsOffTheTrackIsSetBackOnItAfterOneSecond) {
    for (bool after_checkpoint : {false, true}) {
        SCOPED_TRACE(after_checkpoint ? "after the checkpoint" : "before it");
        reset_statics();
        statics().hud.tut = false;
        play_level(2);
        world.run_for(kIntro + kCountdown + 0.5);
        const Vec3 start = car().transform().position();
        Vec3 back_at = start;
        if (after_checkpoint) {
            back_at = pass_checkpoint();
            ASSERT_TRUE(GameManagerScript::currentCheckpoint);
        }
        // Off the right edge, turned and moving.
        const Vec3 edge = car().transform().position() + Vec3{25, 0, 10};
        car().transform().set_position_and_rotation(edge, Quat::euler(0, 70, 20));
        body().set_velocity({8, 0, 12});
        float lowest = 1e9f;
        for (TrackGenerator* g : world.find_objects_of_type<TrackGenerator>())
            for (const Ref<GameObject>& piece : g->generatedTrackObjects)
                if (std::abs(piece->transform().position().z - edge.z) < 100)
                    lowest = std::min(lowest, piece->transform().position().y);
        double fell_at = -1;
        for (int f = 0; f < 6 * 60 && fell_at < 0; ++f) {
            world.step();
            if (car().transform().position().y < lowest - 10) fell_at = world.time().time;
        }
        ASSERT_GE(fell_at, 0) << "it went below the track";
        world.run_for(0.9);
        EXPECT_GT((car().transform().position() - back_at).length(), 8.0f) << "not yet at 0.9 s";
        world.run_for(0.15);
        const Vec3 p = car().transform().position();
        EXPECT_NEAR(p.x, back_at.x, 0.3f);
        EXPECT_NEAR(p.z, back_at.z, 0.3f);
        EXPECT_NEAR(p.y, back_at.y + (after_checkpoint ? 1 : 0), 1.2f);
        // Set down still; it settles on its springs within half a second.
        world.run_for(0.5);
        EXPECT_LT(body().velocity().length(), 1.0f) << "at rest";
        world.run_for(1.0);
        const Vec3 e = car().transform().euler_angles();
        EXPECT_NEAR(std::remainder(e.y, 360.0f), 0, 5) << "facing down the track";
        EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, 3);
        auto* vc = car().get_component<VehicleController>();
        EXPECT_TRUE(vc->rear_left()->is_grounded() && vc->front_right()->is_grounded())
            << "standing on the road";
        EXPECT_FALSE(car().get_component<CarController>()->fallen_off_track());
        EXPECT_FALSE(gm().ended) << "the level goes on";
    }
}

// The finish shots film the car on the line at the end of the track.
TEST_F(GameplayFlowTest, TheFinishShotsStandAroundTheEndPieceLookingAtTheCar) {
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    GameObject* line = world.find("Finish");
    ASSERT_NE(line, nullptr);
    const Vec3 at = line->transform().position();
    ASSERT_GT(at.z, 200) << "far down the track";
    car().transform().set_position(at + Vec3{0, 1, -12});
    body().set_velocity({0, 0, 15});
    for (int f = 0; f < 180 && !car().get_component<CarController>()->restestCar; ++f) world.step();
    ASSERT_TRUE(car().get_component<CarController>()->restestCar) << "over the line";
    const char* shots[3] = {"FinishCamera1", "FinishCamera2", "FinishCamera3"};
    const double waits[3] = {1.6, 3, 3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(shots[i]);
        world.run_for(waits[i]);
        std::vector<std::string> over = cameras_over_main();
        ASSERT_EQ(over, std::vector<std::string>{shots[i]}) << "the one shot drawing";
        const Transform& cam = world.find(shots[i])->transform();
        EXPECT_LT((cam.position() - at).length(), 45.0f) << "around the end piece";
        const Vec3 to_car = (car().transform().position() - cam.position()).normalized();
        EXPECT_GT(cam.forward().dot(to_car), 0.99f) << "looking at the car";
    }
    world.run_for(6.5);
    EXPECT_TRUE(shown(ui().LevelCompleteP));
}

// The HUD shows the player's health as a bar and a number, and the fuel on a bar of its own.
TEST_F(GameplayFlowTest, TheHudShowsHealthMovingWithDamageAndFuelApart) {
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    GameObject* health_bar = world.find("HealthBar");
    GameObject* fuel_bar = world.find("FuelBar");
    ASSERT_NE(health_bar, nullptr);
    ASSERT_NE(fuel_bar, nullptr);
    EXPECT_EQ(health_bar->transform().find("Label")->game_object().get_component<Text>()->text(),
              "HEALTH");
    EXPECT_EQ(fuel_bar->transform().find("Label")->game_object().get_component<Text>()->text(),
              "FUEL");
    Image& health_fill =
        *health_bar->transform().find("Fill")->game_object().get_component<Image>();
    Image& fuel_fill = *fuel_bar->transform().find("Fill")->game_object().get_component<Image>();
    Text& number = *world.find("HealthText")->get_component<Text>();
    EXPECT_EQ(number.text(), "100");

    car().get_component<HealthScript>()->Damage(5);  // taken twice outside the grace period
    world.step();
    EXPECT_FLOAT_EQ(health_fill.fill_amount(), 0.9f);
    EXPECT_EQ(number.text(), "90");
    EXPECT_FLOAT_EQ(fuel_fill.fill_amount(), 1) << "the fuel is not the health";
    world.run_for(5.1);
    car().get_component<HealthScript>()->Damage(300);
    world.step();
    EXPECT_FLOAT_EQ(health_fill.fill_amount(), 0);
    EXPECT_EQ(number.text(), "0");
}

// A part point shows rounded up, so only an empty bar reads 0.
TEST(HealthNumberTest, APartPointRoundsUp) {
    struct Case {
        float fill;
        int shown;
    };
    for (Case k : {Case{1, 100}, Case{0.9f, 90}, Case{0.895f, 90}, Case{0.905f, 91},
                   Case{0.004f, 1}, Case{0, 0}})
        EXPECT_EQ(HPScript::shown_health(k.fill), k.shown) << k.fill;
}

// A barrel wrecks a car that has passed no checkpoint, and puts one that has back there.
TEST_F(GameplayFlowTest, ABarrelAfterACheckpointPutsTheCarBackThere) {
    for (bool after_checkpoint : {false, true}) {
        SCOPED_TRACE(after_checkpoint ? "after the checkpoint" : "before any");
        reset_statics();
        statics().hud.tut = false;
        play_level(4);
        world.run_for(kIntro + kCountdown + 0.5);
        Vec3 gate;
        if (after_checkpoint) {
            gate = pass_checkpoint();
            ASSERT_TRUE(GameManagerScript::currentCheckpoint);
        }
        std::vector<GameObject*> barrels = world.find_all_with_tag("Explosive");
        ASSERT_FALSE(barrels.empty());
        const Vec3 barrel = barrels.front()->transform().position();
        car().transform().set_position_and_rotation(barrel + Vec3{0, 1, -8}, Quat::identity());
        body().set_velocity({0, 0, 14});
        HealthScript& health = *car().get_component<HealthScript>();
        bool moved_back = false;
        for (int f = 0; f < 120 && !moved_back && !gm().ended; ++f) {
            world.step();
            moved_back = (car().transform().position() - barrel).length() > 20;
        }
        if (after_checkpoint) {
            ASSERT_TRUE(moved_back);
            const Vec3 p = car().transform().position();
            EXPECT_NEAR(p.x, gate.x, 0.5f);
            EXPECT_NEAR(p.z, gate.z, 0.5f);
            EXPECT_NEAR(p.y, gate.y + 12, 0.5f) << "dropped from above the checkpoint";
            EXPECT_FLOAT_EQ(health.currentHealth, 100);
            world.run_for(4);
            EXPECT_FALSE(gm().ended);
        } else {
            EXPECT_TRUE(gm().ended) << "wrecked";
            EXPECT_LE(health.currentHealth, 0);
        }
    }
}

// Each vehicle smokes from half health, and its death leaves a burning wreck, not its wheels.
TEST_F(GameplayFlowTest, EveryVehicleSmokesAtHalfHealthAndDiesIntoAWreck) {
    for (int v = 0; v < kVehicleCount; ++v) {
        SCOPED_TRACE(v);
        reset_statics();
        statics().hud.tut = false;
        PrefsStore::SetInt(keys::SelectedCar, v);
        play_level(1);
        world.run_for(kIntro + kCountdown + 0.5);
        HealthScript& health = *car().get_component<HealthScript>();
        ASSERT_TRUE(health.SmokeParticle && health.destroyedObjects && health.Wheel &&
                    health.PartilcesRevival);
        health.Damage(24.5f);  // taken twice: 51 left
        EXPECT_FALSE(shown(health.SmokeParticle)) << "above half";
        world.run_for(5.1);
        health.Damage(0.5f);  // 50: exactly half
        EXPECT_TRUE(shown(health.SmokeParticle)) << "at half";
        health.RestoreHealth();
        EXPECT_FALSE(shown(health.SmokeParticle));
        EXPECT_TRUE(shown(health.PartilcesRevival)) << "the revival glow";
        world.run_for(5.1);
        health.Damage(300);
        world.step();
        EXPECT_FALSE(shown(health.NotDestroyedObjects));
        EXPECT_FALSE(shown(health.Wheel)) << "no wheels left standing";
        ASSERT_TRUE(shown(health.destroyedObjects));
        EXPECT_NE(health.destroyedObjects->transform().find("Explosion"), nullptr);
        EXPECT_TRUE(
            health.destroyedObjects->transform().find("Explosion")->game_object().active_self());
        EXPECT_EQ(health.destroyedObjects->transform().parent(), &car().transform())
            << "the wreck lies where the car died";
    }
}

// An enemy waits on its piece, drives at the player who reaches it, rams, backs off and comes
// again; it smokes from half health and its small bar shows what is left.
TEST_F(GameplayFlowTest, EnemiesRamThePlayerOnTheirPieceAndShowTheirHealth) {
    play_level(6);
    world.run_for(kIntro + kCountdown + 0.5);
    std::vector<GameObject*> enemies = world.find_all_with_tag("Enemy");
    ASSERT_EQ(enemies.size(), 2u);
    GameObject& enemy = *enemies.front();
    EnemyDriver& driver = *enemy.get_component<EnemyDriver>();
    HealthScript& health = *enemy.get_component<HealthScript>();
    EXPECT_TRUE(driver.enabled());
    ASSERT_TRUE(health.SmokeParticle && health.HealthBar);
    // Its piece, and the car set down at the near end of it, at rest.
    TrackSegment* piece = enemy.transform().parent()->game_object().get_component<TrackSegment>();
    ASSERT_NE(piece, nullptr);
    const Vec3 near_end = piece->transform().position();
    EXPECT_LT((enemy.transform().position() - near_end).length(), 16.0f)
        << "it waits at the end the player comes from";
    enemy.transform().set_position(piece->segmentEndPoint->position() + Vec3{0, 1, -4});
    const Vec3 middle = (near_end + piece->segmentEndPoint->position()) * 0.5f;
    car().transform().set_position_and_rotation(middle + Vec3{0, 1, 0}, Quat::identity());
    body().set_velocity({});
    HealthScript& player = *car().get_component<HealthScript>();
    bool rammed = false;
    for (int f = 0; f < 10 * 60 && !rammed; ++f) {
        world.step();
        rammed = driver.backing_off();
    }
    ASSERT_TRUE(rammed);
    EXPECT_LT(player.currentHealth, 100) << "the ram hurt";
    world.run_for(driver.back_off_seconds + 0.1);
    EXPECT_FALSE(driver.backing_off());
    // The ram may have knocked the car along the piece: it waits in the middle again.
    car().transform().set_position_and_rotation(middle + Vec3{0, 1, 0}, Quat::identity());
    body().set_velocity({});
    body().set_angular_velocity({});
    bool again = false;
    for (int f = 0; f < 6 * 60 && !again; ++f) {
        world.step();
        again = driver.backing_off();
    }
    EXPECT_TRUE(again) << "it came again";

    // Health at half and above it, on a fresh enemy.
    HealthScript& other = *enemies.back()->get_component<HealthScript>();
    other.Damage(other.startingHealth * 0.5f - 0.01f);
    EXPECT_FALSE(shown(other.SmokeParticle));
    other.Damage(0.01f);
    EXPECT_FLOAT_EQ(other.currentHealth, other.startingHealth * 0.5f);
    EXPECT_TRUE(shown(other.SmokeParticle)) << "at exactly half";
    EXPECT_NEAR(other.HealthBar->transform().local_scale().z, 0.5f, 1e-4f);
}

// A hit the car feels (5 m/s or more) throws sparks, flashes and bangs.
TEST_F(GameplayFlowTest, AHardHitSparksAndBangs) {
    play_level(6);
    world.run_for(kIntro + kCountdown + 0.5);
    GameObject* sparks = car().transform().find("ImpactSparks")
                             ? &car().transform().find("ImpactSparks")->game_object()
                             : nullptr;
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->active_self()) << "nothing before a hit";
    GameObject& enemy = *world.find_all_with_tag("Enemy").front();
    const Vec3 at = enemy.transform().position();
    car().transform().set_position_and_rotation(at + Vec3{0, 1, -14}, Quat::identity());
    body().set_velocity({0, 0, 16});
    AudioSource* bang = nullptr;
    for (AudioSource* a : car().get_components<AudioSource>())
        if (a->clip && a->clip->name() == "impact") bang = a;
    ASSERT_NE(bang, nullptr);
    bool heard = false;
    for (int f = 0; f < 120 && !heard; ++f) {
        world.step();
        heard = bang->is_playing();
    }
    EXPECT_TRUE(heard);
    EXPECT_TRUE(sparks->active_self());
    Transform* flash = sparks->transform().find("ImpactFlash");
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->game_object().active_in_hierarchy()) << "a hit flashes";
}

// K saves the view through the finish shots and on the result panel, as in the level.
TEST_F(GameplayFlowTest, KSavesAScreenshotThroughTheFinishShotsAndOnThePanel) {
    test::TempDir dir;
    auto& writer = world.add_service<ScreenshotWriter>(dir.path().string());
    writer.set_frame_grabber([](FrameImage& img) {
        img.width = img.height = 2;
        img.rgba.assign(16, 90);
        return true;
    });
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    const Vec3 line = world.find("Finish")->transform().position();
    car().transform().set_position(line + Vec3{0, 1, -12});
    body().set_velocity({0, 0, 15});
    world.run_for(3);  // in the first finish shot
    ASSERT_FALSE(ui().CameraMain->active_self());
    press_key(Key::K);
    world.run_for(12);
    ASSERT_TRUE(shown(ui().LevelCompleteP));
    press_key(Key::K);
    writer.wait_idle();
    int saved = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        saved += e.path().extension() == ".png";
    EXPECT_EQ(saved, 2);
}

// At 00:22 the clock offers 15 s more, taken with a click, once per level.
TEST_F(GameplayFlowTest, TheLowTimeOfferAddsFifteenSecondsOnce) {
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    gm().Level_clockTime = 23.5f;
    world.run_for(0.3);
    EXPECT_FALSE(shown(ui().extraTime)) << "not at 00:23";
    world.run_for(0.4);
    ASSERT_TRUE(shown(ui().extraTime)) << "at 00:22";
    GameObject* offer = world.find("ExtraTime");
    const float before = gm().Level_clockTime;
    ASSERT_TRUE(click("ExtraTime"));
    EXPECT_NEAR(gm().Level_clockTime, before + 15, 0.1f);
    EXPECT_FALSE(offer->active_self());
    gm().Level_clockTime = 23;
    world.run_for(1.5);
    EXPECT_FALSE(offer->active_self()) << "taken: not offered again";
    EXPECT_TRUE(gm().timeLowSoundStarted) << "the warning still ticks";
}

// An offer still up when the clock runs out goes with the HUD.
TEST_F(GameplayFlowTest, TheLowTimeOfferIsNotLeftOverTheFailedPanel) {
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    gm().Level_clockTime = 22.5f;
    world.run_for(0.2);
    ASSERT_TRUE(shown(ui().extraTime));
    world.run_for(25);
    ASSERT_TRUE(shown(ui().LevelFailedP));
    EXPECT_FALSE(shown(ui().extraTime));
}

// A hard landing throws brown clods up where the wheels came down.
TEST_F(GameplayFlowTest, AHardLandingThrowsMudFromTheWheels) {
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    const Vec3 at = car().transform().position();
    car().transform().set_position(at + Vec3{0, 6, 0});
    body().set_velocity({0, -6, 0});
    auto clods = [&] {
        std::vector<ParticleEmitter*> out;
        for (ParticleEmitter* e : world.find_objects_of_type<ParticleEmitter>())
            if (e->game_object().name().rfind("MudClods", 0) == 0 &&
                e->game_object().transform().parent() != &car().transform())
                out.push_back(e);
        return out;
    };
    for (int f = 0; f < 120 && clods().empty(); ++f) world.step();
    std::vector<ParticleEmitter*> thrown = clods();
    ASSERT_FALSE(thrown.empty()) << "the landing threw mud";
    const ParticleEmitter& e = *thrown.front();
    EXPECT_GT(e.color.r, e.color.b + 0.1f) << "brown, not white";
    EXPECT_GT(e.gravity, 0) << "clods fall back";
    EXPECT_LT(distance(e.transform().position(), car().transform().position()), 4.0f)
        << "by the wheels";
    EXPECT_LE(e.size, 0.15f) << "small clods";
    world.run_for(2);
    EXPECT_TRUE(clods().empty()) << "each landing's clods clear away";
}

// The radar tracks the attackers of a level as well as its enemies.
TEST_F(GameplayFlowTest, AttackersShowOnTheRadarWithTheEnemies) {
    play_level(9);  // an attacker and an enemy
    world.step(2);
    auto* radar = world.find_object_of_type<EnemyRadar>();
    ASSERT_NE(radar, nullptr);
    std::vector<std::string> tracked;
    for (const Ref<GameObject>& g : radar->trackedObjects)
        if (g) tracked.push_back(g->name().substr(0, g->name().find(' ')));
    std::sort(tracked.begin(), tracked.end());
    EXPECT_EQ(tracked, (std::vector<std::string>{"attacker", "enemy"}));
    EXPECT_EQ(radar->radarObjects.size(), 2u);
}

// The ticking starts as the clock reaches 00:22, not at 01:22, and not a moment before.
TEST_F(GameplayFlowTest, TheLowTimeTickStartsAtTwentyTwoSeconds) {
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    GameObject* tick = world.find("TimerTick");
    ASSERT_EQ(tick, nullptr) << "silent at the start";
    auto ticking = [&] { return gm().timerTickSound && gm().timerTickSound->active_self(); };
    gm().Level_clockTime = 83.3f;
    world.run_for(1);  // through 01:22
    EXPECT_FALSE(ticking()) << "01:22 is not 00:22";
    gm().Level_clockTime = 23.3f;
    world.run_for(0.2);
    EXPECT_FALSE(ticking()) << "00:23";
    world.run_for(0.2);
    EXPECT_TRUE(ticking()) << "00:22";
}

// Whichever end comes first is the one the player sees.
TEST_F(GameplayFlowTest, ACompletionThenAFailureInOneLevelStaysComplete) {
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    gm().start_routine(gm().LevelCompleteDirect(1));
    gm().start_routine(gm().LevelFailed());
    world.run_for(5);
    EXPECT_TRUE(shown(ui().LevelCompleteP));
    EXPECT_FALSE(shown(ui().LevelFailedP));
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 2);
}

// NEXT from level 29 plays level 30; from level 30 (30 unlocked) it leaves for the menu.
TEST_F(GameplayFlowTest, NextFromTheLastLevelsGoesToThirtyThenToTheMenu) {
    struct Case {
        int level;
        const char* scene_after;
        int level_after;
    };
    for (const Case& k : {Case{29, "Gameplay", 30}, Case{30, "MainMenu", 31}}) {
        SCOPED_TRACE(k.level);
        reset_statics();
        statics().hud.tut = false;
        play_level(k.level);
        gm().start_routine(gm().LevelCompleteDirect(0.1f));
        world.run_for(1.5);
        ASSERT_TRUE(shown(ui().LevelCompleteP));
        ASSERT_TRUE(click("NextButton"));
        world.run_for(2.5);
        EXPECT_EQ(world.active_scene().name(), k.scene_after);
        EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), k.level_after);
        if (k.level_after == 30) {
            EXPECT_EQ(ui().level_root()->name(), "Level30");
        }
    }
}

// The completion's 4 s to its panel, the banner's 1 s and NEXT's 2 s are real seconds: the
// same at half time scale.
TEST_F(GameplayFlowTest, TheEndsRealTimeWaitsHoldAtHalfTimeScale) {
    play_level(1);
    world.run_for(kIntro + kCountdown + 0.5);
    Time::set_time_scale(0.5f);
    gm().start_routine(gm().LevelComplete());
    world.run_for(3.9);
    EXPECT_FALSE(shown(ui().LevelCompleteP)) << "3.9 real s";
    world.run_for(0.2);
    ASSERT_TRUE(shown(ui().LevelCompleteP)) << "4.1 real s";
    // The panel's banner settles 1 real second after it opens.
    Time::set_time_scale(0.5f);
    Animator& banner = *world.find("Banner")->get_component<Animator>();
    world.run_for(0.7);
    EXPECT_FALSE(banner.enabled()) << "0.8 real s after the panel";
    world.run_for(0.3);
    EXPECT_TRUE(banner.enabled()) << "1.1 real s after it";
    // NEXT loads the next level 2 real seconds after the press.
    ASSERT_TRUE(click("NextButton"));
    Time::set_time_scale(0.5f);
    world.run_for(1.8);
    EXPECT_EQ(ui().level_no, 1) << "still level 1 at 1.8 real s";
    world.run_for(0.3);
    EXPECT_EQ(ui().level_no, 2) << "level 2 at 2.1 real s";
}

// Each wrecked enemy is told on the HUD, the last one as all of them.
TEST_F(GameplayFlowTest, KillsAreToldOnTheHud) {
    play_level(6);
    world.run_for(kIntro + kCountdown + 0.5);
    std::vector<GameObject*> enemies = world.find_all_with_tag("Enemy");
    ASSERT_EQ(enemies.size(), 2u);
    GameObject& notice = *ui().KillNotice;
    Text& line = *notice.get_component_in_children<Text>(true);
    EXPECT_FALSE(notice.active_self());
    enemies[0]->get_component<HealthScript>()->Damage(1000);
    EXPECT_TRUE(notice.active_self());
    EXPECT_EQ(line.text(), "ENEMY DOWN 1 / 2");
    world.run_for(2.1);
    EXPECT_FALSE(notice.active_self()) << "for 2 s";
    enemies[1]->get_component<HealthScript>()->Damage(1000);
    EXPECT_EQ(line.text(), "ALL ENEMIES DOWN");
    EXPECT_TRUE(notice.active_self());
}

// A level that lists a rope lays none (its links could not hang where they were placed) and
// the rest of its items as before.
TEST_F(GameplayFlowTest, ARopeItemLaysNothing) {
    play_level(7);  // a mover and a rope
    world.step(2);
    EXPECT_NE(world.find("mover 1"), nullptr);
    EXPECT_EQ(world.find("rope 2"), nullptr);
    EXPECT_TRUE(world.find_all_with_tag("Rope").empty());
}

}  // namespace
}  // namespace sr
