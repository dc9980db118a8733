/*
 * Checks how anchors, pivots and scales turn into screen rectangles at different display sizes.
 * The canvas compares the display with its 1280 x 720 reference to get one scale, and this
 * multiplies the sizes and offsets of the elements below it. Tests change the display or the
 * canvas settings and read the rectangles straight away, without stepping the world, so the layout
 * must follow from the current values.
 */
#include <gtest/gtest.h>

#include "ui/UiFixture.h"

namespace sr {
namespace {

class LayoutTest : public test::UiFixture {};

TEST_F(LayoutTest, CanvasScalesWithTheScreenBlendingWidthAndHeight) {
    Canvas& c = *canvas->get_component<Canvas>();
    struct Case {
        int w, h;
        float match;
        float scale;
    } cases[] = {
        {1280, 720, 0.5f, 1}, {2560, 1440, 0.5f, 2},          {2560, 720, 0, 2},
        {2560, 720, 1, 1},    {2560, 720, 0.5f, 1.41421356f},
    };
    c.screen_match_mode = ScreenMatchMode::MatchWidthOrHeight;
    for (const Case& k : cases) {
        display->set_actual_size(k.w, k.h);
        // On a 2560 x 720 display the width ratio is 2 and the height ratio is 1. Match 0 takes
        // the width and match 1 the height. Halfway gives the square root of 2 x 1, about 1.414,
        // and not the plain average of 1.5.
        c.match_width_or_height = k.match;
        EXPECT_NEAR(c.scale(), k.scale, 1e-4f) << k.w << "x" << k.h << " match " << k.match;
    }
    c.scale_with_screen = false;
    c.scale_factor = 3;
    EXPECT_FLOAT_EQ(c.scale(), 3);
}

TEST_F(LayoutTest, ExpandKeepsTheReferenceRectangleOnScreenInBothOrientations) {
    Canvas& c = *canvas->get_component<Canvas>();
    struct Case {
        int w, h;
        ScreenMatchMode mode;
        float scale;
    } cases[] = {
        {1280, 720, ScreenMatchMode::Expand, 1},     {720, 1280, ScreenMatchMode::Expand, 0.5625f},
        {1920, 1080, ScreenMatchMode::Expand, 1.5f}, {1024, 768, ScreenMatchMode::Expand, 0.8f},
        {2560, 720, ScreenMatchMode::Expand, 1},     {720, 1280, ScreenMatchMode::Shrink, 1.7778f},
        {1280, 720, ScreenMatchMode::Shrink, 1},
    };
    for (const Case& k : cases) {
        display->set_actual_size(k.w, k.h);
        c.screen_match_mode = k.mode;
        // Expand takes the smaller of the two ratios and Shrink the larger. For 720 x 1280 these
        // are 720 / 1280 = 0.5625 and 1280 / 720 = 1.7778; for 1024 x 768, Expand takes 0.8 over
        // 1.0667.
        EXPECT_NEAR(c.scale(), k.scale, 1e-4f) << k.w << "x" << k.h;
    }

    // The same anchored panels in landscape and portrait: a full-width bar at the top, a
    // centred 1280 x 720 dialog, a button in the bottom-right corner.
    c.screen_match_mode = ScreenMatchMode::Expand;
    GameObject& bar = world.create_object("bar", &canvas->transform());
    auto& bar_rt = bar.add_component<RectTransform>();
    bar_rt.anchor_min = {0, 1};
    bar_rt.anchor_max = {1, 1};
    bar_rt.pivot = {0.5f, 1};
    bar_rt.size_delta = {0, 100};
    GameObject& dialog = world.create_object("dialog", &canvas->transform());
    auto& dialog_rt = dialog.add_component<RectTransform>();
    dialog_rt.place({0.5f, 0.5f}, {1280, 720});
    GameObject& corner = world.create_object("corner", &canvas->transform());
    auto& corner_rt = corner.add_component<RectTransform>();
    corner_rt.place({1, 0}, {200, 100}, {-110, 60});

    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        display->set_actual_size(w, h);
        Rect screen{0, 0, float(w), float(h)};
        for (RectTransform* rt : {&bar_rt, &dialog_rt, &corner_rt}) {
            Rect r = rt->screen_rect();
            // Cutting a rectangle to the screen leaves it unchanged just when it lies fully
            // inside.
            EXPECT_EQ(r.intersect(screen), r)
                << rt->game_object().name() << " at " << w << "x" << h;
        }
        // The dialog is as wide as the reference, so it fills the display's width in both cases:
        // 1280 x 0.5625 = 720 in portrait and 1280 x 1 in landscape.
        EXPECT_NEAR(dialog_rt.screen_rect().width, 720 * (w == 720 ? 1.0f : 16.0f / 9), 0.01f);
        EXPECT_NEAR(bar_rt.screen_rect().width, float(w), 0.01f);
    }
    display->set_actual_size(720, 1280);
    // The canvas size is in its own units, display pixels divided by the scale. The width stays at
    // the reference 1280 while the height grows to about 2276.
    EXPECT_NEAR(c.size().x, 1280, 0.01f);
    EXPECT_NEAR(c.size().y, 1280 / 0.5625f, 0.01f);
}

TEST_F(LayoutTest, AnchorsPivotSizeAndPositionPlaceAnElementAndScaleCarriesDown) {
    display->set_actual_size(2560, 1440);  // canvas scale 2
    GameObject& panel = world.create_object("panel", &canvas->transform());
    auto& rt = panel.add_component<RectTransform>();
    rt.place({0.5f, 0.5f}, {200, 100}, {50, 0});
    // The offset of 50 units becomes 100 pixels, which puts the centre at 1380. The 400 x 200
    // pixel panel then starts half its size to the left and below.
    EXPECT_EQ(rt.screen_rect(), (Rect{1280 + 100 - 200, 720 - 100, 400, 200}));

    // Pivot at the bottom-left corner of a top-right anchored element.
    GameObject& badge = world.create_object("badge", &canvas->transform());
    auto& b = badge.add_component<RectTransform>();
    b.anchor_min = b.anchor_max = {1, 1};
    b.pivot = {0, 0};
    b.size_delta = {10, 10};
    b.set_anchored_position({-10, -10});
    // The pivot sits 10 units, or 20 pixels, in from the corner. The 20-pixel badge grows up and
    // right from there and just touches both edges.
    EXPECT_EQ(b.screen_rect(), (Rect{2560 - 20, 1440 - 20, 20, 20}));

    // A stretched child inset by 10 units, under a panel scaled by half about its pivot.
    panel.transform().set_local_scale({0.5f, 0.5f, 1});
    GameObject& fill = world.create_object("fill", &panel.transform());
    fill.add_component<RectTransform>().stretch(10);
    Rect pr = rt.screen_rect();
    EXPECT_EQ(pr, (Rect{1380 - 100, 720 - 50, 200, 100}));
    // The inset of 10 units meets the canvas scale of 2 and the panel's half scale, so it is 10
    // pixels again on each side.
    EXPECT_EQ(fill.get_component<RectTransform>()->screen_rect(),
              (Rect{pr.x + 10, pr.y + 10, pr.width - 20, pr.height - 20}));

    // An object without a RectTransform fills its parent.
    GameObject& plain = world.create_object("plain", &panel.transform());
    EXPECT_EQ(RectTransform::frame_of(plain.transform()).rect, pr);
}

}  // namespace
}  // namespace sr
