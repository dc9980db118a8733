/*
 * Places trigger volumes on the road, carries the vehicle into them and checks what the contacts
 * set off in the game manager, the UI and the statics. A test fills `extra` before load(), which
 * runs it while the scene is built; hold() then freezes the vehicle and drive_to() moves it. That
 * order matters: volumes added to `extra` after load() would not be in the scene, and a vehicle
 * that is not held could drift out of a volume under physics. The finish tests let time run on
 * after the contact to follow the sequences it starts.
 */
#include <gtest/gtest.h>

#include "actors/MoveMe.h"
#include "level/Enterance.h"
#include "level/Fading.h"
#include "level/Give.h"
#include "level/LevelFixture.h"
#include "level/cameraChangeState.h"
#include "level/checkpoint.h"
#include "level/coinsUpdate.h"
#include "level/finish.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/TweenRotation.h"
#include "support/LogCapture.h"

namespace sr::test {
namespace {

// The triggers stand on the road ahead of the vehicle; the tests carry the vehicle through
// them (kinematic, so nothing but the test moves it) and the physics reports the contacts.
class TriggersTest : public LevelFixture {
  protected:
    // The box is raised by half its height, so it stands on `at` instead of being centred there:
    // with the default size it reaches from at.y to at.y + 6, and 1 to each side in z.
    GameObject& volume(World& w, const std::string& name, Vec3 at, Vec3 size = {10, 6, 2}) {
        GameObject& g = w.create_object(name);
        g.transform().set_position(at);
        auto& box = g.add_component<BoxCollider>();
        box.set_size(size);
        box.set_center({0, size.y / 2, 0});
        box.set_trigger(true);
        return g;
    }
    // One step passes before the body turns kinematic, so the scene has run its first frame by
    // then.
    void hold() {
        world.step();
        body().set_kinematic(true);
    }
    int fired = 0;
    // A jump, not a drive: volumes between the old and the new place are not touched. The three
    // steps give the physics time to report the exit and the entry.
    void drive_to(float z, float y = 1) {
        car().transform().set_position({0, y, z});
        world.step(3);
    }
};

TEST_F(TriggersTest, TwoCheckpointsLeaveTheSecondInTheStaticsBothGreen) {
    extra = [this](World& w, GameManagerScript& m) {
        for (auto [name, z] : {std::pair{"CheckpointA", 20.0f}, std::pair{"CheckpointB", 40.0f}}) {
            GameObject& g = volume(w, name, {0, 0, z});
            auto& cp = g.add_component<checkpoint>();
            for (const char* pole : {"PoleA", "PoleB"}) {
                auto& mesh = w.create_object(pole, &g.transform()).add_component<MeshRenderer>();
                (std::string(pole) == "PoleA" ? cp.pole_A : cp.pole_B) = mesh;
            }
            // The event calls the manager's method by name with 5 as its argument, so a passed
            // checkpoint is worth 5 s on the clock.
            cp.onPlayerEnter.add(Ref<Object>(m.game_object()), "GameManagerScript.UpdateTime",
                                 5.0f);
        }
    };
    clock = 60;
    load();
    hold();
    const float before = gm().Level_clockTime;
    drive_to(20);
    EXPECT_EQ(GameManagerScript::checkpointname, "CheckpointA");
    EXPECT_TRUE(on(ui().CheckPointUi)) << "the notice";
    drive_to(40);
    EXPECT_EQ(GameManagerScript::checkpointname, "CheckpointB");
    // This is the place of the checkpoint object, not of the vehicle, which stands at y = 1 when
    // it enters.
    EXPECT_EQ(GameManagerScript::checkpointpostion, (Vec3{0, 0, 40}));
    EXPECT_EQ(GameManagerScript::currentCheckpoint.get(), world.find("CheckpointB"));
    // Two checkpoints add 2 × 5 s. The tolerance covers the clock running on during the six steps
    // of the two drives, about 0.1 s.
    EXPECT_NEAR(gm().Level_clockTime, before + 10, 0.2f) << "each event ran once";
    // Going back to the first one would overwrite the name if it still reacted.
    drive_to(20);
    EXPECT_EQ(GameManagerScript::checkpointname, "CheckpointB") << "a passed checkpoint is off";
    for (const char* name : {"CheckpointA", "CheckpointB"}) {
        checkpoint& cp = *world.find(name)->get_component<checkpoint>();
        EXPECT_FALSE(cp.enabled()) << name;
        EXPECT_EQ(cp.pole_A->material.color, Color::from_rgba8(114, 184, 0, 255)) << name;
        EXPECT_EQ(cp.pole_B->material.color, Color::from_rgba8(114, 184, 0, 255)) << name;
    }
    world.run_for(2.1);
    EXPECT_FALSE(on(ui().CheckPointUi)) << "the notice goes by itself";
}

TEST_F(TriggersTest, ACoinPulsesCountsAndGoesButStaysForADamagedVehicle) {
    extra = [this](World& w, GameManagerScript&) {
        for (auto [name, z] : {std::pair{"CoinA", 20.0f}, std::pair{"CoinB", 40.0f}}) {
            GameObject& coin = volume(w, name, {0, 0, z}, {2, 3, 2});
            // The counter's text jumps to this size on a pick-up and falls back to 40 later, which
            // is the pulse checked below.
            coin.add_component<coinsUpdate>().fontsizeValue = 60;
            // Starts switched off, because the pick-up is what should set the coin moving.
            coin.add_component<MoveMe>().set_enabled(false);
        }
    };
    load();
    hold();
    gm().IsCarDead = true;
    drive_to(20);
    world.run_for(1);
    EXPECT_TRUE(on("CoinA")) << "a damaged vehicle picks up nothing";
    EXPECT_EQ(ui().coinsno, 0);
    gm().IsCarDead = false;
    // The vehicle still stands in CoinA when the flag is cleared. The jump to 60 leaves it without
    // touching CoinB, so the entry at 40 is the one pick-up that counts.
    drive_to(60);
    drive_to(40);
    EXPECT_EQ(ui().coinsno, 1);
    EXPECT_EQ(ui().coinstext->font_size(), 60);
    EXPECT_TRUE(world.find("CoinB")->get_component<MoveMe>()->enabled());
    // With the three steps of the drive this is about 0.45 s after the contact: the pulse is over
    // but the coin is still there. The next 0.25 s carries it past 0.6 s.
    world.run_for(0.4);
    EXPECT_EQ(ui().coinstext->font_size(), 40);
    EXPECT_TRUE(on("CoinB"));
    world.run_for(0.25);
    EXPECT_FALSE(on("CoinB")) << "gone 0.6 s after the pick-up";
    EXPECT_EQ(ui().coinsno, 1);
}

TEST_F(TriggersTest, OnlyThePlayerTagTriggers) {
    extra = [this](World& w, GameManagerScript&) {
        volume(w, "Gate", {0, 0, 20}).add_component<Give>().OnTrg.add_listener([this] { ++fired; });
        volume(w, "Coin", {0, 0, 20}, {2, 3, 2}).add_component<coinsUpdate>();
    };
    load();
    GameObject& crate = world.create_object("Crate");
    // The crate starts high above the volumes and is moved in after two steps, so a real entry
    // takes place. It has a body and a collider, so the zeros below are not for want of a contact.
    crate.transform().set_position({0, 30, 0});
    crate.add_component<Rigidbody>().set_kinematic(true);
    crate.add_component<BoxCollider>();
    world.step(2);
    crate.transform().set_position({0, 1, 20});
    world.step(3);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(ui().coinsno, 0);
    // The vehicle now enters the same two volumes, which shows that they do work and that the
    // crate was turned away.
    hold();
    drive_to(20);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(ui().coinsno, 1);
}

TEST_F(TriggersTest, GatesOpenOnEntryAndCloseOnExit) {
    extra = [this](World& w, GameManagerScript&) {
        GameObject& gate = volume(w, "Gate", {0, 0, 30}, {10, 6, 4});
        auto& e = gate.add_component<Enterance>();
        for (const char* leaf : {"LeafL", "LeafR"}) {
            GameObject& g = w.create_object(leaf, &gate.transform());
            auto& t = g.add_component<TweenRotation>();
            t.to = {0, 90, 0};
            t.duration = 0.5f;
            // The tween must not run by itself: a leaf that opened on load would look the same as
            // one opened by the gate.
            t.set_enabled(false);
            e.enterancegate.emplace_back(g);
        }
    };
    load();
    hold();
    auto leaf = [&](const char* n) { return world.find(n)->get_component<TweenRotation>(); };
    drive_to(30);
    // Longer than the 0.5 s tween, so the leaves have reached their end angle.
    world.run_for(0.6);
    for (const char* n : {"LeafL", "LeafR"}) {
        EXPECT_TRUE(leaf(n)->forward()) << n;
        EXPECT_NEAR(world.find(n)->transform().local_euler_angles().y, 90, 0.5f) << "open";
    }
    // Far outside the volume, which ends at z = 32. The exit plays the same tween backwards, so
    // forward() is false and the angle returns to 0.
    drive_to(80);
    world.run_for(0.6);
    for (const char* n : {"LeafL", "LeafR"}) {
        EXPECT_FALSE(leaf(n)->forward()) << n;
        EXPECT_NEAR(world.find(n)->transform().local_euler_angles().y, 0, 0.5f) << "closed";
    }
    drive_to(30);
    world.run_for(0.6);
    EXPECT_NEAR(world.find("LeafL")->transform().local_euler_angles().y, 90, 0.5f) << "again";
}

TEST_F(TriggersTest, CameraAndGenericTriggersRunTheirEvents) {
    extra = [this](World& w, GameManagerScript& m) {
        volume(w, "CamTrigger", {0, 0, 20})
            .add_component<cameraChangeState>()
            .onPlayerEnter.add(Ref<Object>(m.game_object()), "GameManagerScript.CameraOnDepth",
                               true);
        volume(w, "TimeTrigger", {0, 0, 40})
            .add_component<Give>()
            .OnTrg.add(Ref<Object>(m.game_object()), "GameManagerScript.UpdateTime", 15.0f);
    };
    clock = 30;
    LogCapture log;
    load();
    hold();
    drive_to(20);
    EXPECT_TRUE(world.find("GameManagerRoot")->get_component<Animator>()->get_bool("depth"));
    const float before = gm().Level_clockTime;
    drive_to(40);
    // The 15 s from the event, less the few steps the clock ran during the drive.
    EXPECT_NEAR(gm().Level_clockTime, before + 15, 0.2f);
    EXPECT_TRUE(log.contains("Player"));
}

TEST_F(TriggersTest, FadingPlaysBeforeTheFirstFrameAndOnRequest) {
    extra = [](World& w, GameManagerScript&) {
        GameObject& g = w.create_object("Fade");
        auto& anim = g.add_component<PanelAnimation>();
        g.add_component<Fading>().fadeAnimation = anim;
    };
    load();
    PanelAnimation& anim = *world.find("Fade")->get_component<PanelAnimation>();
    // The test makes no step of its own after load(), so the panel was opened by the scene's
    // opening and not by a later frame.
    EXPECT_TRUE(anim.is_open());
    world.find("Fade")->get_component<Fading>()->FadeInOut();
    EXPECT_FALSE(anim.is_open());
}

// The finish shots and the completion 9.5 s after the line, 4 real seconds to the panel.
TEST_F(TriggersTest, TheFinishPlaysItsShotsThenCompletes) {
    extra = [this](World& w, GameManagerScript& m) {
        auto& f = volume(w, "Finish", {0, 1, 30}).add_component<finish>();
        f.gm = m;
        // The shot cameras start switched off, so finding one on later means that the sequence
        // chose it.
        for (auto* cam : {&f.cut_scn_camera1, &f.cut_scn_camera2, &f.cut_scn_camera3}) {
            *cam = w.create_object("FinishCam");
            (*cam)->set_active(false);
        }
    };
    load();
    hold();
    finish& f = *world.find("Finish")->get_component<finish>();
    drive_to(30);
    EXPECT_EQ(body().drag(), 10);
    EXPECT_TRUE(controller().restestCar);
    EXPECT_FALSE(on(ui().InGameUI));
    EXPECT_NEAR(car().transform().position().z, 30, 1e-3) << "set on the line";
    // The first shot comes about 1.5 s after the line and the next two follow at 3 s intervals.
    // Counting the drive's three steps, the looks fall at roughly 1.45, 1.65, 4.65 and 7.65 s.
    world.run_for(1.4);
    EXPECT_FALSE(on(f.cut_scn_camera1));
    world.run_for(0.2);
    EXPECT_TRUE(on(f.cut_scn_camera1));
    EXPECT_FALSE(on(ui().CameraMain));
    EXPECT_FALSE(on(gm().CMstate));
    world.run_for(3);
    EXPECT_TRUE(on(f.cut_scn_camera2));
    EXPECT_FALSE(on(f.cut_scn_camera1));
    world.run_for(3);
    EXPECT_TRUE(on(f.cut_scn_camera3));
    EXPECT_FALSE(gm().ended);
    EXPECT_TRUE(gm().allowTimer) << "the clock runs through the shots";
    // Reaches about 9.65 s, past the completion at 9.5 s, which ends the level and stops the clock
    // together.
    world.run_for(2);
    EXPECT_TRUE(gm().ended);
    EXPECT_FALSE(gm().allowTimer);
    // 13.45 s after the line, just short of 9.5 + 4 = 13.5 s; the next 0.3 s passes it.
    world.run_for(3.8);
    EXPECT_FALSE(on(ui().LevelCompleteP));
    world.run_for(0.3);
    EXPECT_TRUE(on(ui().LevelCompleteP));
}

TEST_F(TriggersTest, TheClockRunningOutDuringTheFinishShotsFailsTheLevel) {
    extra = [this](World& w, GameManagerScript& m) {
        volume(w, "Finish", {0, 1, 30}).add_component<finish>().gm = m;
    };
    // Far less than the 9.5 s the completion needs, so the clock wins although the vehicle is
    // already over the line.
    clock = 5;
    load();
    hold();
    drive_to(30);
    world.run_for(4.5);
    EXPECT_TRUE(gm().ended) << "the failed sequence came first";
    world.run_for(3.1);
    EXPECT_TRUE(on(ui().LevelFailedP));
    // Now more than 19 s after the line, well past the 13.5 s at which a completed level would
    // show its panel. The first result to set `ended` keeps the screen.
    world.run_for(12);
    EXPECT_FALSE(on(ui().LevelCompleteP)) << "the later completion is ignored";
    EXPECT_TRUE(on(ui().LevelFailedP));
}

}  // namespace
}  // namespace sr::test
