#pragma once
// The game's splash and menu scenes on a 1280 x 720 screen, with stand-in gameplay and stunt
// scenes. Buttons are pressed the way a player presses them: the mouse goes down and up
// over the middle of the button and the UI system turns that into the click.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "menu/MMController.h"
#include "menu/MenuScene.h"
#include "platform/core/World.h"
#include "platform/device/Display.h"
#include "platform/input/Input.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr::test {

class MenuFixture : public ::testing::Test {
  protected:
    MenuFixture() {
        reset_statics();
        input = &world.add_service<Input>();
        world.service_or_add<Display>().set_actual_size(1280, 720);
        ui = &world.add_service<UiSystem>();
        analytics = &world.add_service<AnalyticsSdk>();
    }
    ~MenuFixture() override { reset_statics(); }

    // The ad stand-in with quick, sure loads, and the ad service in the splash scene.
    void use_ads(double video = 0.5) {
        AdSettings s;
        s.load = 0.1;
        s.show = 0.5;
        s.video = video;
        ads = &world.add_service<AdMediation>(s);
        with_ads = true;
    }

    void register_scenes() {
        bool ads_on = with_ads;
        world.add_scene("Splash", [ads_on](World& w, Scene&) {
            if (ads_on) w.create_object("AdsManager").add_component<AdsManager>();
            build_splash_overlay(w);
        });
        world.add_scene("MainMenu", [](World& w, Scene&) { build_main_menu(w); });
        world.add_scene("Gameplay", [](World& w, Scene&) { w.create_object("GameplayRoot"); });
        world.add_scene("Stunt", [](World& w, Scene&) { w.create_object("StuntRoot"); });
    }

    // The menu as it opens on the way back from a level: shown at once. With ads, the
    // splash runs first so the ad service exists and has its first loads.
    MMController& open_menu(bool close_daily = true) {
        if (world.scene_count() == 0) register_scenes();
        if (with_ads && !AdsManager::Instance) {
            world.load_scene(0);
            world.run_for(0.5);
        }
        MMController::DirectLS = true;
        world.load_scene(1);
        world.run_for(1.0);  // the fade uncovers and the items animate in
        // The daily reward comes up at every start; a player closes it first.
        if (close_daily && active("CloseDaily")) click("CloseDaily");
        return menu();
    }

    MMController& menu() {
        auto* mm = world.find_object_of_type<MMController>(true);
        if (!mm) throw std::runtime_error("no menu controller");
        return *mm;
    }

    GameObject* find(std::string_view name) const { return world.find(name); }
    bool active(std::string_view name) const { return find(name) != nullptr; }
    bool on(const Ref<GameObject>& g) const { return g && g->active_in_hierarchy(); }

    // Presses the active button of that name through the pointer; false when the press did
    // not reach it (hidden, covered, or not interactable).
    bool click(std::string_view name) {
        GameObject* g = find(name);
        if (!g) return false;
        auto* rt = g->get_component<RectTransform>();
        if (!rt) return false;
        Rect r = rt->screen_rect();
        Vec2 p = r.center();
        Button* target = g->get_component<Button>();
        bool reaches = target && ui->hit_test(p) == target;
        input->feed_mouse_move(p);
        input->feed_mouse_button(0, true);
        world.step();
        input->feed_mouse_button(0, false);
        world.step();
        return reaches;
    }

    // A mouse drag across the screen: a swipe for the gesture package.
    void swipe(float dx) {
        Vec2 from{640, 200};
        input->feed_mouse_move(from);
        input->feed_mouse_button(0, true);
        world.step();
        for (int i = 1; i <= 4; ++i) {
            input->feed_mouse_move({from.x + dx * i / 4, from.y});
            world.step();
        }
        input->feed_mouse_button(0, false);
        world.step();
    }

    // Runs until `seconds` of game time have passed since `since`.
    void run_until(double since, double seconds) {
        double target = since + seconds;
        while (world.time().time + 1e-9 < target) world.step();
    }
    double now() const { return world.time().time; }

    int event_count(std::string_view event, std::string_view param, std::string_view value) const {
        int n = 0;
        for (const AnalyticsEvent& e : analytics->events())
            if (e.event == event && e.parameter == param && e.value == value) ++n;
        return n;
    }
    // Index of the first matching event from `from` on; -1 when there is none.
    int event_index(std::string_view event, std::string_view param, std::string_view value,
                    int from = 0) const {
        const auto& ev = analytics->events();
        for (int i = from; i < static_cast<int>(ev.size()); ++i)
            if (ev[i].event == event && ev[i].parameter == param && ev[i].value == value) return i;
        return -1;
    }
    // When the SDK was first asked whether an interstitial is ready at the placement.
    std::optional<double> interstitial_asked(AdPlacement p) const {
        if (!ads) return std::nullopt;
        for (const AdRecord& r : ads->records())
            if (r.op == "interstitial_available" && r.placement == to_int(p)) return r.t;
        return std::nullopt;
    }
    bool panel_open(const Ref<GameObject>& g) const {
        auto* a = g ? g->get_component<PanelAnimation>() : nullptr;
        return a && a->is_open();
    }
    bool interactable(std::string_view name) const {
        GameObject* g = find(name);
        auto* b = g ? g->get_component<Button>() : nullptr;
        return b && b->interactable();
    }

    // Walks from the main menu to the level panel with the real buttons.
    void to_level_panel() {
        ASSERT_TRUE(click("Play"));
        world.run_for(4.4);
        ASSERT_TRUE(click("GoButton"));  // vehicle 1 is always owned
        world.run_for(4.4);
        ASSERT_TRUE(click("GoButton"));  // driver 1 as well
        world.run_for(4.4);
        ASSERT_TRUE(on(menu().levelspanel));
    }

    World world;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    AnalyticsSdk* analytics = nullptr;
    AdMediation* ads = nullptr;
    bool with_ads = false;
};

}  // namespace sr::test
