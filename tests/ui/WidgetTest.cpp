/*
 * Drives images, scrollbars, scroll panels, driving buttons and shines through their setters or
 * through fed mouse and touch input, then checks the values, callbacks and draw list that result.
 * Input is fed first and takes effect when the world steps, so a step follows a press or move
 * before its outcome is read. Setters that clamp, and calls that switch something off, are checked
 * with no step in between. Positions are screen pixels on the fixture's 1280 x 720 canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/input/DrivingAxes.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DrivingButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Shine.h"
#include "platform/ui/Text.h"
#include "ui/UiFixture.h"

namespace sr {
namespace {

class WidgetTest : public test::UiFixture {};

TEST_F(WidgetTest, ImageFillStaysWithinZeroAndOne) {
    auto& img = world.create_object("fuelbar").add_component<Image>();
    struct Case {
        // NaN needs its own case: it compares false with everything, so a plain pair of less-than
        // and greater-than tests would let it through.
        float in, out;
    } cases[] = {{0.9f, 0.9f},      {0, 0}, {1, 1}, {-0.5f, 0}, {1.07f, 1}, {1e9f, 1},
                 {std::nanf(""), 0}};
    for (const Case& c : cases) {
        img.set_fill_amount(c.in);
        EXPECT_FLOAT_EQ(img.fill_amount(), c.out) << c.in;
    }
    // Parking adds a little each step until the fill reads exactly 1.
    img.set_fill_amount(0.99f);
    img.set_fill_amount(img.fill_amount() + 0.02f * 0.15f * 10);
    // An exact comparison, since the fill has to read as 1 and not merely close to it: 0.99 + 0.03
    // is 1.02, which the clamp brings to 1.
    EXPECT_EQ(img.fill_amount(), 1.0f);
}

TEST_F(WidgetTest, ScrollbarClampsAndTellsOnlyRealChanges) {
    auto& bar = world.create_object("myscrollbar").add_component<Scrollbar>();
    std::vector<float> heard;
    bar.on_value_changed.push_back([&](float v) { heard.push_back(v); });
    bar.set_value(0.5f);
    bar.set_value(0.5f);
    bar.set_value(7);
    bar.set_value_quietly(0.2f);
    EXPECT_FLOAT_EQ(bar.value(), 0.2f);
    // Four calls, two reports: the repeated 0.5 is no change, 7 is reported as the clamped 1, and
    // the quiet call moves the bar without telling listeners.
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f}));
}

// A level panel: a 400-unit viewport onto 1200 units of content (three pages).
class ScrollTest : public test::UiFixture {
  protected:
    ScrollTest() {
        GameObject& view = element("levelspanel", 640, 360, 400, 300);
        view.add_component<Image>();
        view.add_component<RectMask>();
        scroll = &view.add_component<ScrollRect>();
        GameObject& c = world.create_object("Content", &view.transform());
        content = &c.add_component<RectTransform>();
        // Anchor and pivot both sit at the left edge, so the content's x is the offset of its left
        // edge from the viewport's. It runs from 0 on the first page to 400 - 1200 = -800 on the
        // last.
        content->anchor_min = content->anchor_max = {0, 0.5f};
        content->pivot = {0, 0.5f};
        content->size_delta = {1200, 300};
        scroll->content = content;
        scroll->vertical = false;
        bar = &element("myscrollbar", 640, 150, 400, 20).add_component<Scrollbar>();
        scroll->horizontal_scrollbar = bar;
        // Lets the scroll panel set the bar's size and value, which the first test reads straight
        // away.
        world.step();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
};

TEST_F(ScrollTest, ContentPositionAndScrollbarFollowEachOther) {
    EXPECT_FLOAT_EQ(bar->value(), 0);
    // The handle shows the visible share: 400 of 1200 units.
    EXPECT_NEAR(bar->size(), 1.0f / 3, 1e-5f);

    scroll->set_content_position({-400, 0});  // the second page, as the menu scrolls it
    world.step();
    // -400 is half of the -800 that can be scrolled.
    EXPECT_NEAR(bar->value(), 0.5f, 1e-5f);
    EXPECT_NEAR(scroll->normalized_position().x, 0.5f, 1e-5f);

    bar->set_value(1);
    world.step();
    EXPECT_NEAR(scroll->content_position().x, -800, 1e-3f);
}

TEST_F(ScrollTest, DraggingMovesTheContentWithoutClickingAndStopsAtTheEdges) {
    int clicks = 0;
    GameObject& level = element("level 2", 700, 360, 80, 80, &content->game_object());
    level.add_component<Image>();
    level.add_component<Button>().on_click.add_listener([&] { ++clicks; });

    // Pressed on the button itself, so one gesture could become either a click or a drag.
    press({700, 360});
    world.step();
    // Ten moves of 20 pixels, each followed by a step so that it is seen as a separate movement.
    // The bound of -150 below leaves 50 of the 200 pixels for travel that does not reach the
    // content.
    for (int i = 1; i <= 10; ++i) {
        input->feed_mouse_move({700.0f - 20 * i, 360});
        world.step();
    }
    // The button moves along with the content, so leaving it behind is not what has to prevent the
    // click.
    release({500, 360});
    world.step(2);
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    EXPECT_LT(scroll->content_position().x, -150);

    // Dragged far to the right, the content stops at its left edge.
    press({500, 360});
    world.step();
    // 1200 pixels in all, far more than the roughly 200 scrolled before, so the edge has to stop
    // the content.
    for (int i = 1; i <= 20; ++i) {
        input->feed_mouse_move({500.0f + 60 * i, 360});
        world.step();
    }
    release({1700, 360});
    world.run_for(1);
    EXPECT_NEAR(scroll->content_position().x, 0, 1e-3f);
    EXPECT_NEAR(bar->value(), 0, 1e-5f);
}

TEST_F(WidgetTest, DrivingButtonsFeedTheAxesWhileHeld) {
    auto& axes = world.service_or_add<DrivingAxes>();
    GameObject& acc = element("acc", 1200, 80, 100, 100);
    acc.add_component<Image>();
    auto& pedal = acc.add_component<DrivingButton>();
    pedal.control = DrivingButton::Control::Throttle;
    int releases = 0;
    pedal.on_release.add_listener([&] { ++releases; });
    GameObject& left = element("left", 80, 80, 100, 100);
    left.add_component<Image>();
    left.add_component<DrivingButton>().control = DrivingButton::Control::SteerLeft;

    // Two fingers with their own ids go down before the same step, so each button has to follow
    // its own touch.
    input->feed_touch(0, TouchPhase::Began, {1200, 80});
    input->feed_touch(1, TouchPhase::Began, {80, 80});
    world.step();
    EXPECT_TRUE(pedal.is_held());
    EXPECT_FLOAT_EQ(axes.throttle, 1);
    EXPECT_FLOAT_EQ(axes.steer, -1);

    input->feed_touch(1, TouchPhase::Ended, {80, 80});
    world.step();
    EXPECT_FLOAT_EQ(axes.steer, 0);
    EXPECT_FLOAT_EQ(axes.throttle, 1) << "the other finger still holds the pedal";

    acc.set_active(false);  // the HUD is hidden while held
    // No step has run since the object was hidden, so the release, its callback and the axis reset
    // must all happen within set_active.
    EXPECT_FALSE(pedal.is_held());
    EXPECT_EQ(releases, 1);
    EXPECT_FLOAT_EQ(axes.throttle, 0);
}

TEST_F(WidgetTest, DrawListCarriesLayoutTintFadeAndShineInDrawOrder) {
    GameObject& panel = element("panel", 640, 360, 400, 400);
    panel.add_component<CanvasGroup>().alpha = 0.5f;
    auto& bg = panel.add_component<Image>();
    bg.set_color({1, 0, 0, 1});
    GameObject& item = element("item", 640, 360, 100, 40, &panel);
    auto& img = item.add_component<Image>();
    img.sprite = "levelimage";
    auto& b = item.add_component<Button>();
    b.set_interactable(false);
    auto& shine = item.add_component<Shine>();
    auto& label = item.add_component<Text>();
    label.set_text("Level 5");
    label.set_font_size(0);
    EXPECT_EQ(label.font_size(), 1);

    world.step();
    auto items = ui->draw_list();
    // Three entries for two elements: the panel's image, then the child's image and its text. The
    // shine gets no entry of its own but travels with the image it lies on.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].image, &bg);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    EXPECT_EQ(items[1].image, &img);
    // Centre (640, 360) less half of 100 x 40 gives the corner (590, 340).
    EXPECT_EQ(items[1].rect, (Rect{590, 340, 100, 40}));
    // Two factors multiply: the disabled tint of the button and the 0.5 of the group on the
    // parent, which reaches down to children.
    EXPECT_FLOAT_EQ(items[1].color.a, b.disabled_color.a * 0.5f) << "tinted by its locked button";
    EXPECT_EQ(items[1].shine, &shine);
    EXPECT_EQ(items[2].text, &label);

    shine.set_enabled(false);
    panel.transform().set_local_scale(Vec3::zero());  // a closed panel draws nothing
    // Asked for without another step, so the list has to reflect the scale as it is now.
    EXPECT_TRUE(ui->draw_list().empty());
}

TEST_F(WidgetTest, ShineSweepsRepeatedlyWhileEnabled) {
    auto& s = world.create_object("mode item").add_component<Shine>();
    s.duration = 0.5f;
    s.interval = 0.5f;
    // A sweep of 0.5 s and a pause of 0.5 s make a cycle of one second. The checks fall at 0.25
    // (mid-sweep), 0.75 (in the pause) and 1.25 (in the second sweep).
    world.run_for(0.25);
    EXPECT_NEAR(s.highlight(), 0.5f, 0.05f);
    world.run_for(0.5);
    EXPECT_FALSE(s.sweeping());
    world.run_for(0.5);
    EXPECT_TRUE(s.sweeping()) << "the next sweep";
    s.set_enabled(false);
    EXPECT_FALSE(s.sweeping());
}

}  // namespace
}  // namespace sr
