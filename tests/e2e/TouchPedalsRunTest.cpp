// A level driven with the on-screen pedals by a script, as a phone player would: the pedals
// are out of sight (and out of the mouse's way) until a finger touches the screen, then the
// finger on the accelerator drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/EngineServices.h"
#include "app/ScriptRunner.h"
#include "content/GameScenes.h"
#include "level/GameManagerScript.h"
#include "level/TouchPedals.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

TEST(TouchPedalsRunTest, AScriptedFingerShowsThePedalsAndDrivesWithThem) {
    reset_statics();
    Random::seed(7);
    statics().hud.tut = false;
    auto world = std::make_unique<World>();
    world->add_service<KeyValueStore>();
    world->add_service<AnalyticsSdk>();
    world->add_service<AdMediation>().seed(7);
    add_engine_services(*world);
    // The accelerator's middle on the reference canvas: 100 in from the right, 120 up.
    const std::string script =
        "0 wait-active BriefOk\n"
        "1 press BriefOk\n"
        "0 wait-active Accelerator 40\n"
        "1 drag 1180 120 1180 120 3\n"   // the mouse on the hidden pedal: nothing
        "0 touch 1180 120 1180 120 4\n"  // a finger there
        "0 quit\n";
    auto& runner =
        world->add_service<ScriptRunner>(ScriptRunner::parse(script, "s.txt"), "s.txt");
    register_game_scenes(*world);
    PrefsStore::SetInt(keys::LevelNo, 1);
    world->load_scene(2);

    float fastest_before_touch = 0, speed_at_end = 0;
    bool hidden_while_the_mouse_held = true, seen_driving = false;
    while (!world->quit_requested() && world->time().unscaled_time < 90) {
        world->step();
        auto* gm = world->find_object_of_type<GameManagerScript>();
        GameObject* car = gm ? gm->Vehicle.get() : nullptr;
        auto* drive = car ? car->get_component<VehicleController>() : nullptr;
        auto* pedals = world->find_object_of_type<TouchPedals>();
        if (!drive || !pedals) continue;
        seen_driving = true;
        speed_at_end = drive->speed;
        if (!Input::touch_seen()) {
            fastest_before_touch = std::max(fastest_before_touch, drive->speed);
            hidden_while_the_mouse_held = hidden_while_the_mouse_held && !pedals->showing();
        }
    }
    ASSERT_FALSE(runner.error()) << *runner.error();
    ASSERT_TRUE(seen_driving);
    EXPECT_TRUE(hidden_while_the_mouse_held);
    EXPECT_LT(fastest_before_touch, 2) << "the mouse held no hidden pedal";
    EXPECT_TRUE(world->find_object_of_type<TouchPedals>()->showing());
    EXPECT_GT(speed_at_end, 15) << "4 s on the accelerator";
    world.reset();
    reset_statics();
}

}  // namespace
}  // namespace sr
