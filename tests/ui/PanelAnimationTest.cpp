/*
 * Builds a panel in a small world, toggles or opens it, lets time run and compares its progress,
 * scale or group with where it should stand. The fixture gives its panels a duration of 0.3
 * seconds, so 0.15 lands midway and 0.35 lies past the end. Target state and motion are checked
 * apart: is_open answers at once, while scale and alpha follow as the world runs.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PanelAnimation.h"

namespace sr {
namespace {

class PanelAnimationTest : public ::testing::Test {
  protected:
    PanelAnimation& panel(Vec3 scale = {1, 1, 1},
                          PanelAnimation::Style style = PanelAnimation::Style::Scale) {
        World::BuildScope scope(world);
        GameObject& g = world.create_object("panel");
        // Set before the component is added, because a closed panel shows zero scale and this
        // value has to be known as the size to open to.
        g.transform().set_local_scale(scale);
        auto& p = g.add_component<PanelAnimation>();
        p.duration = 0.3f;
        p.style = style;
        return p;
    }
    World world;
};

TEST_F(PanelAnimationTest, ToggleOpensWhenClosedAndClosesWhenOpen) {
    PanelAnimation& p = panel({2, 2, 2});
    EXPECT_FALSE(p.is_open());
    EXPECT_EQ(p.transform().local_scale(), Vec3::zero()) << "closed at rest";

    p.toggle();
    EXPECT_TRUE(p.is_open()) << "open as soon as it is on its way";
    world.run_for(0.15);
    EXPECT_TRUE(p.is_animating());
    world.run_for(0.2);
    EXPECT_FALSE(p.is_animating());
    EXPECT_EQ(p.transform().local_scale(), (Vec3{2, 2, 2})) << "opens to the object's own scale";

    p.play();
    EXPECT_FALSE(p.is_open());
    world.run_for(0.35);
    EXPECT_EQ(p.transform().local_scale(), Vec3::zero());
}

TEST_F(PanelAnimationTest, RunsWhileTheGameIsFrozenAndReversesFromWhereItStands) {
    PanelAnimation& p = panel();
    world.time().time_scale = 0;
    p.toggle();
    world.run_for(0.15);
    float half = p.progress();
    EXPECT_NEAR(half, 0.5f, 0.07f);
    p.toggle();
    world.step();
    // A close that began again from fully open would read near 1 here, well above half.
    EXPECT_LT(p.progress(), half) << "closing starts from where opening stood";
    world.run_for(0.2);
    EXPECT_FLOAT_EQ(p.progress(), 0);
}

TEST_F(PanelAnimationTest, FadeStyleFadesAGroupThatLetsThePointerThroughWhenClosed) {
    PanelAnimation& p = panel({1, 1, 1}, PanelAnimation::Style::Fade);
    auto* g = p.get_component<CanvasGroup>();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->alpha, 0);
    EXPECT_FALSE(g->blocks_raycasts);
    EXPECT_EQ(p.transform().local_scale(), Vec3::one()) << "a fade does not scale";
    p.open();
    world.run_for(0.4);
    EXPECT_FLOAT_EQ(g->alpha, 1);
    EXPECT_TRUE(g->blocks_raycasts);
    EXPECT_TRUE(g->interactable);
}

TEST_F(PanelAnimationTest, ToggledWhileSwitchedOffItAnimatesOnceSwitchedOn) {
    GameObject* g = nullptr;
    {
        World::BuildScope scope(world);
        g = &world.create_object("digit");
        // Inactive before the component is added, so the toggle below reaches a panel that cannot
        // run yet and has to be kept until it is switched on.
        g->set_active(false);
        g->add_component<PanelAnimation>().start_open = false;
    }
    auto* p = g->get_component<PanelAnimation>();
    p->toggle();
    world.run_for(1);
    EXPECT_FLOAT_EQ(p->progress(), 0) << "an inactive panel does not move";
    g->set_active(true);
    world.run_for(0.4);
    EXPECT_TRUE(p->is_open());
    EXPECT_EQ(g->transform().local_scale(), Vec3::one());

    auto& open = panel();
    // The second argument skips the motion: progress is 1 with no time run in between.
    open.set_open(true, true);
    EXPECT_FLOAT_EQ(open.progress(), 1);
}

}  // namespace
}  // namespace sr
