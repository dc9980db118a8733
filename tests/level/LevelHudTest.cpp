/*
 * Builds the level HUD in a fresh world at two canvas sizes, switches on its panels and compares
 * the screen rectangles of its buttons. One step runs after the panels are shown and before a
 * rectangle is read. Groups are compared one at a time, so two panels may cover the same area of
 * the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelHud.h"
#include "level/UIController.h"
#include "platform/device/Display.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrivingButton.h"
#include "platform/ui/RectTransform.h"
#include "state/Statics.h"

namespace sr {
namespace {

// Every control of the HUD and of each panel lies on the screen and clear of the others in
// its group, in a landscape window and on a portrait phone canvas.
TEST(LevelHudTest, ControlsFitAndStayApartInLandscapeAndPortrait) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Cleared before the world is built and again after the checks, so neither canvas size nor
        // a later test inherits statics.
        reset_statics();
        World world;
        world.add_service<Display>(w, h);
        LevelHud hud = build_level_hud(world);
        UIController& ui = *hud.controller;
        for (const Ref<GameObject>* g : {&ui.InGameUI, &ui.PausePanel, &ui.LevelCompleteP,
                                         &ui.LevelFailedP, &ui.acc, &ui.countdownobj})
            (*g)->set_active(true);
        world.step();
        auto controls = [&](GameObject& group) {
            std::vector<std::pair<std::string, Rect>> out;
            for (Transform* t : group.transform().children()) {
                GameObject& g = t->game_object();
                // Looks at direct children alone: a control nested deeper, or one that is itself
                // switched off, is not measured.
                if (!g.active_self()) continue;
                if (!g.get_component<Button>() && !g.get_component<DrivingButton>()) continue;
                out.emplace_back(g.name(), g.get_component<RectTransform>()->screen_rect());
            }
            return out;
        };
        for (GameObject* group : {ui.InGameUI.get(), ui.PausePanel.get(), ui.LevelCompleteP.get(),
                                  ui.LevelFailedP.get(), ui.countdownobj.get()}) {
            auto list = controls(*group);
            // An empty group would pass the loops below without checking anything.
            ASSERT_FALSE(list.empty()) << group->name();
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Rect& r = list[i].second;
                EXPECT_GE(r.x, 0) << list[i].first;
                EXPECT_GE(r.y, 0) << list[i].first;
                EXPECT_LE(r.x_max(), w) << list[i].first;
                EXPECT_LE(r.y_max(), h) << list[i].first;
                // Starting at i + 1 compares a pair once: four controls give six checks.
                for (std::size_t j = i + 1; j < list.size(); ++j)
                    EXPECT_TRUE(r.intersect(list[j].second).empty())
                        << list[i].first << " and " << list[j].first;
            }
        }
        reset_statics();
    }
}

}  // namespace
}  // namespace sr
