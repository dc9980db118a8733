// The menu explorer on a small fixture menu (it must find what was planted there) and on the
// game's own menu from a fresh store and from a rich one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "app/EngineServices.h"
#include "app/MenuExplorer.h"
#include "menu/MenuKit.h"
#include "platform/core/World.h"
#include "platform/device/Display.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "state/Statics.h"

namespace sr {
namespace {

using namespace menu_kit;

// Home (Play starts the level, Options and Trap open their panels, Shine does nothing);
// Options has a way back. Trap has one too unless the dead end is planted: then only a
// button that does nothing. With a broken way home, Options' back shows the home panel with
// its buttons switched off.
std::unique_ptr<World> fixture_world(bool dead_end, bool broken_home = false) {
    reset_statics();
    auto w = std::make_unique<World>();
    w->add_service<KeyValueStore>();
    w->add_service<AnalyticsSdk>();
    add_engine_services(*w);
    w->add_scene("Menu", [dead_end, broken_home](World& w, Scene&) {
        GameObject& ui = canvas(w, "Canvas");
        GameObject& home = panel(w, ui.transform(), "Home");
        GameObject& options = panel(w, ui.transform(), "Options");
        GameObject& trap = panel(w, ui.transform(), "Trap");
        auto go = [&w](GameObject& from, GameObject& to) {
            return [&w, f = Ref<GameObject>(from), t = Ref<GameObject>(to)] {
                if (f) f->set_active(false);
                if (t) t->set_active(true);
            };
        };
        auto add = [&w](GameObject& parent, const char* name, Vec2 at,
                        std::function<void()> fn) {
            Button& b = button(w, parent.transform(), name, name, at, {200, 60}, nullptr, "");
            if (fn) b.on_click.add_listener(std::move(fn));
        };
        add(home, "Play", {0.5f, 0.7f}, [&w] { w.load_scene("Gameplay"); });
        add(home, "OpenOptions", {0.5f, 0.55f}, go(home, options));
        add(home, "OpenTrap", {0.5f, 0.4f}, go(home, trap));
        add(home, "Shine", {0.5f, 0.25f}, nullptr);
        if (broken_home)
            add(options, "Back", {0.5f, 0.2f}, [back = go(options, home), h = Ref<GameObject>(home)] {
                back();
                for (Transform* t : h->transform().children()) t->game_object().set_active(false);
            });
        else
            add(options, "Back", {0.5f, 0.2f}, go(options, home));
        if (dead_end)
            add(trap, "Stuck", {0.5f, 0.2f}, nullptr);
        else
            add(trap, "Back", {0.5f, 0.2f}, go(trap, home));
        options.set_active(false);
        trap.set_active(false);
    });
    w->add_scene("Gameplay", [](World& w, Scene&) { w.create_object("Level"); });
    w->load_scene(0);
    return w;
}

ExplorerSetup fixture_setup(bool dead_end, bool broken_home = false) {
    ExplorerSetup s;
    s.make_world = [dead_end, broken_home] { return fixture_world(dead_end, broken_home); };
    s.menu_scene = "Menu";
    s.quiet_seconds = s.opening_quiet_seconds = 0.3;
    return s;
}

TEST(MenuExplorerTest, FindsThePlantedDeadEndAndTheButtonThatDoesNothing) {
    ExplorerReport r = explore_menu(fixture_setup(true));
    const std::set<std::string> faults(r.faults.begin(), r.faults.end());
    EXPECT_EQ(faults, (std::set<std::string>{"dead end at [Canvas, Trap]",
                                             "no effect: Canvas/Home/Shine",
                                             "no effect: Canvas/Trap/Stuck"}));
    EXPECT_EQ(r.dead_ends, 1);
    EXPECT_EQ(r.states, 3) << "home, options, trap";
    EXPECT_EQ(r.buttons, 6);
    reset_statics();
}

// The home panel looks the same from afar, but nothing on it can be pressed any more.
TEST(MenuExplorerTest, AHomePanelWithoutItsButtonsIsADeadEnd) {
    ExplorerSetup s = fixture_setup(false, true);
    s.decorative = {"Canvas/Home/Shine"};
    ExplorerReport r = explore_menu(s);
    // Options too: its only way out leads there.
    EXPECT_EQ(r.faults, (std::vector<std::string>{"dead end at [Canvas, Home]",
                                                  "dead end at [Canvas, Options]"}));
    ASSERT_EQ(r.where.size(), 2u);
    EXPECT_EQ(r.where[0], "OpenOptions > Back");
    EXPECT_EQ(r.dead_ends, 2);
    reset_statics();
}

// A shop on the home panel: one honest purchase, one that takes the coins and gives
// nothing, one that overdraws.
TEST(MenuExplorerTest, CoinsPaidForNothingAndCoinsBelowZeroAreFaults) {
    ExplorerSetup s;
    s.menu_scene = "Menu";
    s.quiet_seconds = s.opening_quiet_seconds = 0.3;
    s.make_world = [] {
        reset_statics();
        auto w = std::make_unique<World>();
        w->add_service<KeyValueStore>().set_int("Coins", 100);
        add_engine_services(*w);
        w->add_scene("Menu", [](World& w, Scene&) {
            GameObject& ui = canvas(w, "Canvas");
            GameObject& home = panel(w, ui.transform(), "Home");
            auto add = [&w, &home](const char* name, Vec2 at, std::function<void()> fn) {
                button(w, home.transform(), name, name, at, {200, 60}, nullptr, "")
                    .on_click.add_listener(std::move(fn));
            };
            KeyValueStore* kv = w.service<KeyValueStore>();
            add("Play", {0.5f, 0.8f}, [&w] { w.load_scene("Gameplay"); });
            add("BuyCar", {0.5f, 0.6f}, [kv] {
                kv->set_int("Coins", kv->get_int("Coins", 0) - 10);
                kv->set_int("Cars1", 1);
            });
            add("PayNothing", {0.5f, 0.4f}, [kv] { kv->set_int("Coins", kv->get_int("Coins", 0) - 10); });
            add("Overdraw", {0.5f, 0.2f}, [kv] { kv->set_int("Coins", -5); });
        });
        w->add_scene("Gameplay", [](World& w, Scene&) { w.create_object("Level"); });
        w->load_scene(0);
        return w;
    };
    s.max_depth = 1;
    ExplorerReport r = explore_menu(s);
    EXPECT_EQ(r.faults, (std::vector<std::string>{
                            "coins went negative after Canvas/Home/Overdraw",
                            "paid coins and nothing came to be owned after Canvas/Home/Overdraw",
                            "paid coins and nothing came to be owned after Canvas/Home/PayNothing"}));
    reset_statics();
}

TEST(MenuExplorerTest, ASoundFixtureMenuHasNoFaultOnceItsDecorationIsListed) {
    ExplorerSetup s = fixture_setup(false);
    s.decorative = {"Canvas/Home/Shine"};
    ExplorerReport r = explore_menu(s);
    EXPECT_TRUE(r.faults.empty()) << r.to_json().dump(1);
    EXPECT_EQ(r.dead_ends, 0);
    reset_statics();
}

// The game's own menu, walked from a fresh store and from a rich one, in landscape and
// upright: no dead end, no button that does nothing, no fault of any kind.
struct MenuWalk {
    const char* what;
    bool rich;
    int width, height;
};

class MenuExplorerWalkTest : public ::testing::TestWithParam<MenuWalk> {};

TEST_P(MenuExplorerWalkTest, TheGamesMenuHasNoFault) {
    const MenuWalk w = GetParam();
    ExplorerSetup s;
    s.make_world = [w] {
        auto world = make_explorer_world(w.rich ? rich_store()
                                                : std::vector<std::pair<std::string, int>>{});
        world->service_or_add<Display>().set_actual_size(w.width, w.height);
        return world;
    };
    ExplorerReport r = explore_menu(s);
    EXPECT_TRUE(r.faults.empty()) << r.to_json().dump(1);
    EXPECT_EQ(r.dead_ends, 0);
    EXPECT_GT(r.states, 20) << "it walked the menu";
    EXPECT_GT(r.buttons, 40);
    reset_statics();
}

INSTANTIATE_TEST_SUITE_P(
    StoresAndOrientations, MenuExplorerWalkTest,
    ::testing::Values(MenuWalk{"FreshLandscape", false, 1280, 720},
                      MenuWalk{"RichLandscape", true, 1280, 720},
                      MenuWalk{"FreshUpright", false, 720, 1280},
                      MenuWalk{"RichUpright", true, 720, 1280}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace sr
