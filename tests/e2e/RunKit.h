#pragma once
// A whole game as the command line sets it up, in memory: store, driving axes, run report,
// autopilot (and autoplay when asked), the game's scenes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autopilot.h"
#include "app/Autoplay.h"
#include "app/RunReport.h"
#include "content/GameScenes.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "menu/MMController.h"
#include "platform/core/Random.h"
#include "platform/input/DrivingAxes.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "platform/input/PointerInjector.h"
#include "platform/ui/ClickProbe.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr::test {

// A player's click on the button of that name: the mouse down and up at its middle, through
// the hit test. A test failure naming what is wrong when a player could not press it; true
// once the click went through.
inline bool click(World& world, std::string_view name) {
    ClickAim aim = ClickProbe(world).aim(name);
    if (!aim.ok()) {
        ADD_FAILURE() << "press " << name << ": " << aim.fault;
        return false;
    }
    UiSystem& ui = world.service_or_add<UiSystem>();
    const std::uint64_t before = ui.pointer_clicks();
    auto& injector = world.service_or_add<PointerInjector>();
    injector.click(aim.point);
    while (injector.busy()) world.step();
    return ui.pointer_clicks() > before && ui.last_clicked() == aim.button;
}

struct Game {
    explicit Game(unsigned seed, std::vector<int> autoplay = {}, bool with_autoplay = false,
                  const std::string& store_path = KeyValueStore::kInMemory) {
        reset_statics();
        Random::seed(seed);
        world = std::make_unique<World>();
        world->add_service<KeyValueStore>(store_path);
        world->add_service<AnalyticsSdk>();
        world->add_service<AdMediation>().seed(seed);
        world->add_service<DrivingAxes>();
        report = &world->add_service<RunReport>(nullptr);
        pilot = &world->add_service<Autopilot>();
        if (with_autoplay) world->add_service<Autoplay>(std::move(autoplay));
        register_game_scenes(*world);
    }
    ~Game() {
        world.reset();
        reset_statics();
    }
    UIController* ui() const { return world->find_object_of_type<UIController>(); }
    GameManagerScript* gm() const { return world->find_object_of_type<GameManagerScript>(); }
    bool panel(bool complete) const {
        UIController* u = ui();
        if (!u) return false;
        const Ref<GameObject>& p = complete ? u->LevelCompleteP : u->LevelFailedP;
        return p && p->active_in_hierarchy();
    }
    // The airfield's briefing freezes the level until its OK, which a player presses after
    // reading it; true when it was up.
    bool read_briefing() const {
        UIController* u = ui();
        if (!u || !u->MideBriefPanel || !u->MideBriefPanel->active_in_hierarchy()) return false;
        return test::click(*world, "MidBriefOk");
    }
    bool click(std::string_view name) { return test::click(*world, name); }
    // Steps until `done` holds or `seconds` of simulated time pass; true when it held.
    template <class F>
    bool run_until(F done, double seconds) {
        const double end = world->time().unscaled_time + seconds;
        while (world->time().unscaled_time < end) {
            world->step(1);
            if (done()) return true;
        }
        return false;
    }
    // Straight into level n of the gameplay scene, driven by the autopilot.
    void play_level(int n) {
        PrefsStore::SetInt(keys::LevelsUnlocked, n);
        PrefsStore::SetInt(keys::LevelNo, n);
        MMController::currentLevel = n;  // as the menu's level button leaves it
        world->load_scene(2);
        world->step(1);
        pilot->set_enabled(true);
    }

    std::unique_ptr<World> world;
    RunReport* report = nullptr;
    Autopilot* pilot = nullptr;
};

}  // namespace sr::test
