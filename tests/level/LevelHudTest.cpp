/*
 * Builds the level HUD alone, with no car or level behind it, and checks its layout and its
 * opening sequence. The layout test shows the panels, runs a frame and compares the screen
 * rectangles of their controls. The sequence test presses the brief's button and samples the
 * tutorial as time passes. UIController::tut is static and outlives a world, so the statics are
 * reset around both tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelHud.h"
#include "level/UIController.h"
#include "platform/core/Time.h"
#include "platform/device/Display.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrivingButton.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "state/Statics.h"

namespace sr {
namespace {

// Every control of the HUD and of each panel lies on the screen and clear of the others in
// its group, in a landscape window and on a portrait phone canvas.
TEST(LevelHudTest, ControlsFitAndStayApartInLandscapeAndPortrait) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        reset_statics();
        World world;
        world.add_service<Display>(w, h);
        LevelHud hud = build_level_hud(world);
        UIController& ui = *hud.controller;
        // These are switched on by hand so that they get laid out. The brief is not in the list
        // because it is already shown at the start.
        for (const Ref<GameObject>* g : {&ui.InGameUI, &ui.PausePanel, &ui.LevelCompleteP,
                                         &ui.LevelFailedP, &ui.acc, &ui.countdownobj})
            (*g)->set_active(true);
        world.step();
        // Looks at the group's direct children and goes deeper only into TouchControls. A control
        // nested in some other child is not collected, and neither is an inactive one.
        auto controls = [&](GameObject& group) {
            std::vector<std::pair<std::string, Rect>> out;
            std::vector<Transform*> todo = group.transform().children();
            while (!todo.empty()) {
                GameObject& g = todo.back()->game_object();
                todo.pop_back();
                if (!g.active_self()) continue;
                if (g.name() == "TouchControls")  // the pedals' group
                    for (Transform* t : g.transform().children()) todo.push_back(t);
                if (!g.get_component<Button>() && !g.get_component<DrivingButton>()) continue;
                out.emplace_back(g.name(), g.get_component<RectTransform>()->screen_rect());
            }
            return out;
        };
        for (GameObject* group :
             {ui.InGameUI.get(), ui.PausePanel.get(), ui.LevelCompleteP.get(),
              ui.LevelFailedP.get(), ui.countdownobj.get(), ui.briefPanel.get()}) {
            auto list = controls(*group);
            // With an empty list the checks below would pass without having looked at anything.
            ASSERT_FALSE(list.empty()) << group->name();
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Rect& r = list[i].second;
                EXPECT_GE(r.x, 0) << list[i].first;
                EXPECT_GE(r.y, 0) << list[i].first;
                EXPECT_LE(r.x_max(), w) << list[i].first;
                EXPECT_LE(r.y_max(), h) << list[i].first;
                // Starting at i + 1 takes each pair once and never compares a control with itself.
                for (std::size_t j = i + 1; j < list.size(); ++j)
                    EXPECT_TRUE(r.intersect(list[j].second).empty())
                        << list[i].first << " and " << list[j].first;
            }
        }
        reset_statics();
    }
}

// The brief's OK is the level's start: it shows the HUD and, the first time in a run only,
// plays the three tutorial pages with the game frozen.
TEST(LevelHudTest, TheBriefsOkStartsTheLevelAndTheTutorialOncePerRun) {
    // Reset once, ahead of the loop: the second world has to find the flag as the first one left
    // it. A reset inside the loop would make both passes a first level.
    reset_statics();
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first level of the run" : "second level");
        World world;
        LevelHud hud = build_level_hud(world);
        UIController& ui = *hud.controller;
        world.step();
        ASSERT_TRUE(ui.briefPanel->active_in_hierarchy()) << "shown at the level's start";
        EXPECT_FALSE(ui.InGameUI->active_self());
        ASSERT_TRUE(UiSystem::press_button("BriefOk"));
        EXPECT_FALSE(ui.briefPanel->active_self());
        EXPECT_TRUE(ui.InGameUI->active_self());
        EXPECT_FALSE(UIController::tut);
        // The samples fall 1, 4, 7 and 10 s after the press: throttle page, airbrakes page, tilt
        // page, closed. The pages move on although the time scale is 0, so their timing does not
        // depend on scaled time. On the second pass none of them may appear.
        world.run_for(1.0);
        EXPECT_EQ(ui.TutorialPanel->active_self(), first);
        EXPECT_EQ(ui.throttle->active_self(), first);
        EXPECT_EQ(Time::time_scale(), first ? 0.0f : 1.0f);
        world.run_for(3.0);
        EXPECT_EQ(ui.airbrakes->active_self(), first);
        world.run_for(3.0);
        EXPECT_EQ(ui.tilt->active_self(), first);
        world.run_for(3.0);
        EXPECT_FALSE(ui.TutorialPanel->active_self());
        EXPECT_EQ(Time::time_scale(), 1.0f) << "running again after the last page";
    }
    reset_statics();
}

}  // namespace
}  // namespace sr
