// The time trial through the real gameplay scene, driven by the autopilot: the completion
// time, the splits on the HUD, the records and the completion panel.
#include <gtest/gtest.h>

#include "RunKit.h"
#include "app/KeyShortcuts.h"
#include "level/Ghost.h"
#include "platform/render/MeshRenderer.h"
#include "level/TimeTrial.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sr {
namespace {

TEST(TimeTrialRunTest, ACompletionsTimeIsTheFinishMinusTheRelease) {
    test::Game game(7);
    game.play_level(1);
    TimeTrial* trial = game.world->find_object_of_type<TimeTrial>();
    ASSERT_TRUE(trial);
    bool split_seen = false;
    std::string split, finish_split;
    ASSERT_TRUE(game.run_until(
        [&] {
            if (GameObject* t = game.world->find("SplitText"); t && !split_seen) {
                split_seen = true;
                split = t->get_component<Text>()->text();
            }
            if (GameObject* t = game.world->find("SplitText");
                t && trial->finish_step() >= 0 && finish_split.empty())
                finish_split = t->get_component<Text>()->text();
            return trial->filed();
        },
        120));
    // The countdown lets go 16.5 s into the level (9 s of intro, three digits of 2.5 s), in
    // the steps after the routine's frame.
    EXPECT_NEAR(trial->release_step() * 0.02, 16.5, 0.1);
    EXPECT_GT(trial->finish_step(), trial->release_step());
    EXPECT_EQ(trial->time_ms(), (trial->finish_step() - trial->release_step()) * 20);
    EXPECT_TRUE(split_seen) << "the checkpoint's split is shown";
    ASSERT_EQ(trial->splits().size(), 1u);
    EXPECT_EQ(split, format_race_time(trial->splits()[0])) << "no best yet: the time alone";
    EXPECT_LT(trial->splits()[0], trial->time_ms());
    EXPECT_EQ(finish_split, format_race_time(trial->time_ms())) << "the finish shows its split";

    EXPECT_EQ(PrefsStore::GetInt("BestTime1_0"), trial->time_ms());
    EXPECT_EQ(PrefsStore::GetInt("TopTime1_0"), trial->time_ms());
    EXPECT_EQ(PrefsStore::GetInt("BestSplit1_0"), trial->splits()[0]);
    EXPECT_EQ(trial->medal(), Medal::Bronze) << "the autopilot earns bronze";
    EXPECT_EQ(PrefsStore::GetInt("BestMedal1"), 1);
    const std::string panel = game.world->find("TrialResult")->get_component<Text>()->text();
    EXPECT_NE(panel.find("TIME " + format_race_time(trial->time_ms())), std::string::npos) << panel;
    EXPECT_NE(panel.find("MEDAL BRONZE"), std::string::npos) << panel;
    EXPECT_NE(panel.find("NEW BEST"), std::string::npos) << panel;

    // RACE GHOST: the level again, with the ghost on.
    PrefsStore::SetBool(keys::GhostOn, false);
    game.world->step(90);  // the panel settles
    ASSERT_TRUE(UiSystem::press_button("RaceGhostButton"));
    EXPECT_TRUE(PrefsStore::GetBool(keys::GhostOn));
    game.world->step(2);
    const TimeTrial* again = game.world->find_object_of_type<TimeTrial>();
    ASSERT_TRUE(again);
    EXPECT_LT(again->release_step(), 0) << "a fresh start of the level";
    EXPECT_EQ(game.ui()->level_no, 1) << "the same level, though the completion moved LevelNo on";
    EXPECT_EQ(MMController::currentLevel, 1);

    // The level panel shows the medal.
    game.world->load_scene(1);
    game.world->step(2);
    bool medal = false;
    game.world->visit_objects(true, [&](GameObject& g) {
        if (g.name() == "Medal" && g.transform().parent() &&
            g.transform().parent()->game_object().name() == "Level1")
            medal = true;
        return true;
    });
    EXPECT_TRUE(medal);

    // The settings' switch turns the ghost off and says so.
    GameObject* toggle = nullptr;
    game.world->visit_objects(true, [&](GameObject& g) {
        if (g.name() == "GhostToggle") toggle = &g;
        return toggle == nullptr;
    });
    ASSERT_TRUE(toggle);
    Text* label = toggle->get_component_in_children<Text>(true);
    EXPECT_EQ(label->text(), "GHOST: ON");
    toggle->get_component<Button>()->on_click.invoke();
    EXPECT_FALSE(PrefsStore::GetBool(keys::GhostOn));
    EXPECT_EQ(label->text(), "GHOST: OFF");
}

TEST(TimeTrialRunTest, TheSecondRunIsSplitAgainstTheBest) {
    test::Game game(7);
    PrefsStore::SetInt("BestSplit1_0", 1000);  // a best far ahead: this run is behind it
    PrefsStore::SetInt("TopTime1_0", 9000);
    game.play_level(1);
    TimeTrial* trial = game.world->find_object_of_type<TimeTrial>();
    std::string split;
    Color color;
    ASSERT_TRUE(game.run_until(
        [&] {
            if (GameObject* t = game.world->find("SplitText"); t && split.empty()) {
                split = t->get_component<Text>()->text();
                color = t->get_component<Text>()->color();
            }
            return trial->filed();
        },
        120));
    ASSERT_EQ(trial->splits().size(), 1u);
    EXPECT_EQ(split, format_race_time(trial->splits()[0]) + "  " +
                         format_race_diff(trial->splits()[0] - 1000));
    EXPECT_GT(color.r, color.g) << "behind the best shows red";
    EXPECT_FALSE(trial->outcome().new_level_best);
    EXPECT_EQ(PrefsStore::GetInt("BestSplit1_0"), 1000) << "only a new best replaces the splits";
    EXPECT_EQ(PrefsStore::GetInt("TopTime1_1"), trial->time_ms());
}

// Backspace restarts as the pause panel's RESTART does, once the level is in play.
TEST(TimeTrialRunTest, BackspaceRestartsTheLevelWhileItIsPlayed) {
    test::Game game(7);
    Input& input = game.world->service_or_add<Input>();
    game.play_level(1);
    auto restarts = [&] {
        int n = 0;
        for (const AnalyticsEvent& e : game.world->service<AnalyticsSdk>()->events())
            n += e.parameter == "Restart";
        return n;
    };
    auto tap = [&] {
        input.feed_key(Key::Backspace, true);
        game.world->step(1);
        KeyShortcuts::apply(*game.world);
        input.feed_key(Key::Backspace, false);
        game.world->step(1);
    };
    tap();
    EXPECT_EQ(restarts(), 0) << "not during the intro, where the pause button is idle";
    TimeTrial* trial = game.world->find_object_of_type<TimeTrial>();
    ASSERT_TRUE(game.run_until([&] { return trial->release_step() >= 0; }, 60));
    tap();
    EXPECT_EQ(restarts(), 1);
    ASSERT_TRUE(game.run_until(
        [&] {
            const TimeTrial* again = game.world->find_object_of_type<TimeTrial>();
            return again && again->release_step() < 0;  // a fresh level, not yet released
        },
        5))
        << "the level is loaded again";
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// The ghost follows its poses from the release, looks like the car, and hides near the camera
// and on top of the player's own car.
TEST(TimeTrialRunTest, TheGhostFollowsTheBestRunAndHidesCloseToTheCamera) {
    test::Game game(7);
    game.play_level(1);
    Ghost* ghost = game.world->find_object_of_type<Ghost>();
    TimeTrial* trial = game.world->find_object_of_type<TimeTrial>();
    ASSERT_TRUE(ghost && trial);
    // A best run 20 m ahead of the start, moving on at 10 m/s.
    const Vec3 start = game.gm()->Vehicle->transform().position();
    for (int i = 0; i < 200; ++i)
        ghost->poses.push_back(
            {start + Vec3{0, 0, 20.0f + static_cast<float>(i)}, Quat::identity()});
    EXPECT_FALSE(ghost->shown());
    ASSERT_TRUE(game.run_until([&] { return trial->release_step() >= 0; }, 60));
    game.world->step(1);
    EXPECT_TRUE(ghost->shown()) << "out from the release";
    ASSERT_TRUE(game.run_until([&] { return trial->steps() - trial->release_step() >= 50; }, 5));
    const Vec3 at = ghost->transform().position();
    EXPECT_NEAR(at.z - start.z, 30, 0.5f) << "1 s on: ten poses along";
    EXPECT_EQ(ghost->game_object().get_component<Collider>(), nullptr);

    // The camera flown onto the ghost: it hides.
    GameObject* cam = game.ui()->CameraMain.get();
    ASSERT_TRUE(cam);
    ghost->poses.assign(400, {cam->transform().position() + Vec3{0, 0, 1}, Quat::identity()});
    game.world->step(1);
    EXPECT_FALSE(ghost->shown());

    // On the car it clouds the car; a little to its side it shows again.
    const Transform& car = game.gm()->Vehicle->transform();
    ghost->poses.assign(400, {car.position(), car.rotation()});
    game.world->step(1);
    EXPECT_FALSE(ghost->shown()) << "sitting on the player's car";
    ghost->poses.assign(400, {car.position() + car.right() * 4.5f, car.rotation()});
    game.world->step(1);
    EXPECT_TRUE(ghost->shown()) << "beside the car";

    // The car's own shape, wheels and all, every part see-through and casting no shadow.
    const auto meshes = ghost->game_object().get_components_in_children<MeshRenderer>(true);
    EXPECT_GT(meshes.size(), 10u);
    for (const MeshRenderer* m : meshes) {
        EXPECT_LT(m->material.color.a, 0.5f);
        EXPECT_FALSE(m->cast_shadows);
    }
    int wheels = 0;
    for (const Transform* c : ghost->game_object().transform().children())
        for (const Transform* w : c->children()) wheels += w->game_object().name() == "Wheel";
    EXPECT_EQ(wheels, 4);
}

}  // namespace
}  // namespace sr
