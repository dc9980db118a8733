// The driving HUD's pedals, as the level's HUD builder lays them out: out of sight until a
// finger touches the screen, unless the settings say always or never.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelHud.h"
#include "level/TouchPedals.h"
#include "level/UIController.h"
#include "platform/device/Display.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DrivingButton.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

const char* const kPedals[] = {"SteerLeft", "SteerRight", "Brake", "Accelerator", "TiltUp",
                               "TiltDown"};

struct PedalView {
    bool drawn = false;       // some pixel of a pedal has colour
    bool catches = true;      // every pedal's middle catches the pointer
    std::vector<Vec2> middles;
};

PedalView look(World& world) {
    PedalView v;
    UiSystem& ui = world.service_or_add<UiSystem>();
    for (const UiDrawItem& item : ui.draw_list())
        for (const char* name : kPedals)
            for (const GameObject* g = item.object; g; g = g->transform().parent()
                                                           ? &g->transform().parent()->game_object()
                                                           : nullptr)
                if (g->name() == name && item.color.a > 0.01f) v.drawn = true;
    for (const char* name : kPedals) {
        GameObject* pedal = world.find(name);
        if (!pedal) continue;
        ui.visit([&](const UiSystem::Element& e) {
            if (e.object != pedal) return;
            Vec2 mid = e.placement.to_screen(e.frame.rect.center());
            v.middles.push_back(mid);
            if (ui.raycast(mid) != pedal) v.catches = false;
        });
    }
    return v;
}

// Auto (the default) hides them from a keyboard player and shows them at the first touch;
// on shows them from the start, off never. Hidden, a finger on a pedal's place holds
// nothing; shown, it holds the pedal. In every case the keys still drive: the HUD with its
// pedals switched off to the eye stays the driving HUD, so nothing takes the focus.
TEST(TouchPedalsTest, HiddenUntilATouchArrivesAndTheSettingOverrides) {
    const struct {
        int setting;
        bool before, after;
    } cases[] = {{0, false, true}, {1, true, true}, {2, false, false}};
    for (const auto& c : cases) {
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            SCOPED_TRACE("setting " + std::to_string(c.setting) + ", " + std::to_string(w) + "x" +
                         std::to_string(h));
            reset_statics();
            World world;
            world.add_service<Display>(w, h);
            Input& input = world.service_or_add<Input>();
            auto& nav = world.service_or_add<FocusNavigator>();
            PrefsStore::SetInt(keys::TouchControls, c.setting);
            LevelHud hud = build_level_hud(world);
            UIController& ui = *hud.controller;
            ui.briefPanel->set_active(false);
            ui.InGameUI->set_active(true);
            ui.acc->set_active(true);
            world.step(12);
            PedalView before = look(world);
            ASSERT_EQ(before.middles.size(), std::size(kPedals));
            EXPECT_EQ(before.drawn, c.before);
            EXPECT_EQ(before.catches, c.before);
            EXPECT_EQ(world.find_object_of_type<TouchPedals>()->showing(), c.before);
            EXPECT_EQ(nav.focused(), nullptr) << "the keys drive, the focus stays off";

            // A tap in the middle of the screen, away from every control.
            input.feed_touch(0, TouchPhase::Began, {w * 0.5f, h * 0.5f});
            world.step();
            input.feed_touch(0, TouchPhase::Ended, {w * 0.5f, h * 0.5f});
            world.step();
            PedalView after = look(world);
            EXPECT_EQ(after.drawn, c.after);
            EXPECT_EQ(after.catches, c.after);

            // A finger on the accelerator's place.
            GameObject* gas = world.find("Accelerator");
            Vec2 at = after.middles[3];
            input.feed_touch(1, TouchPhase::Began, at);
            world.step();
            EXPECT_EQ(gas->get_component<DrivingButton>()->is_held(), c.after);
            EXPECT_EQ(world.service_or_add<DrivingAxes>().throttle > 0, c.after);
            input.feed_touch(1, TouchPhase::Ended, at);
            world.step();
            EXPECT_EQ(nav.focused(), nullptr);
            reset_statics();
        }
    }
}

// The choice holds for the run: a touch seen in the menu counts in every level after it,
// and a fresh HUD (a restart) shows the pedals at once.
TEST(TouchPedalsTest, ATouchSeenBeforeTheLevelShowsThemFromItsStart) {
    reset_statics();
    World world;
    world.add_service<Display>(1280, 720);
    Input& input = world.service_or_add<Input>();
    input.feed_touch(0, TouchPhase::Began, {100, 600});
    world.step();
    input.feed_touch(0, TouchPhase::Ended, {100, 600});
    world.step();
    EXPECT_TRUE(Input::touch_seen());
    LevelHud hud = build_level_hud(world);
    hud.controller->InGameUI->set_active(true);
    world.step();
    EXPECT_TRUE(look(world).drawn);
    EXPECT_TRUE(world.find_object_of_type<TouchPedals>()->showing());
    reset_statics();
}

// A player who puts the first finger straight on the accelerator's place drives at once: the
// pedals show before that touch is hit-tested.
TEST(TouchPedalsTest, TheFirstTouchCanLandOnAPedal) {
    reset_statics();
    World world;
    world.add_service<Display>(1280, 720);
    Input& input = world.service_or_add<Input>();
    LevelHud hud = build_level_hud(world);
    hud.controller->briefPanel->set_active(false);
    hud.controller->InGameUI->set_active(true);
    hud.controller->acc->set_active(true);
    world.step(3);
    PedalView hidden = look(world);
    ASSERT_FALSE(hidden.drawn);
    const Vec2 gas = hidden.middles[3];
    input.feed_touch(0, TouchPhase::Began, gas);
    world.step();
    EXPECT_TRUE(world.find("Accelerator")->get_component<DrivingButton>()->is_held());
    EXPECT_GT(world.service_or_add<DrivingAxes>().throttle, 0);
    reset_statics();
}

// The mouse is not a finger: a desktop player clicking the HUD keeps the road clear.
TEST(TouchPedalsTest, AMouseClickIsNoTouch) {
    reset_statics();
    World world;
    world.add_service<Display>(1280, 720);
    Input& input = world.service_or_add<Input>();
    input.simulate_touch_with_mouse = true;  // as the window has it
    LevelHud hud = build_level_hud(world);
    hud.controller->briefPanel->set_active(false);
    hud.controller->InGameUI->set_active(true);
    world.step();
    input.feed_mouse_move({640, 360});
    input.feed_mouse_button(0, true);
    world.step();
    input.feed_mouse_button(0, false);
    world.step();
    EXPECT_FALSE(Input::touch_seen());
    EXPECT_FALSE(look(world).drawn);
    reset_statics();
}

}  // namespace
}  // namespace sr
