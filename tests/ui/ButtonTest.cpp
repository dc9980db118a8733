/*
 * Checks which button the pointer reaches and when a press becomes a click. Tests place elements
 * by centre and size, then either ask the UI system directly what lies at a point or feed input
 * and step the world so that it is handled. A raycast gives the topmost object at a point, and a
 * hit test gives the usable button that this object belongs to, if there is one. The buttons share
 * one handler, whose running count shows how many clicks got through.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectMask.h"
#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace sr {
namespace {

// A scene component whose operation a button is bound to, as a scene binds its handlers.
struct Handler : Component {
    int presses = 0;
    void Pressed() { ++presses; }
    // Buttons find the operation by its text name, so this string must match the one given to
    // on_click in the fixture.
    static void bind(OperationTable<Handler>& ops) { ops.add("Pressed", &Handler::Pressed); }
};

class ButtonTest : public test::UiFixture {
  protected:
    ButtonTest() { handler = &world.create_object("UIController").add_component<Handler>(); }
    // The Image gives the button an area that can be drawn and hit. The buttons of a test add to
    // the same count, so presses alone does not tell which one fired.
    Button& button(const std::string& name, float x, float y, float w = 100, float h = 50,
                   GameObject* parent = nullptr) {
        GameObject& g = element(name, x, y, w, h, parent);
        g.add_component<Image>();
        auto& b = g.add_component<Button>();
        b.on_click.add(Ref<Object>(handler), "Pressed");
        return b;
    }
    Handler* handler = nullptr;
};

TEST_F(ButtonTest, ClickRespectsActiveEnabledAndInteractable) {
    // The first row meets all conditions, and each later row breaks exactly one, so a failure
    // names the condition that was ignored.
    struct Case {
        const char* what;
        bool object_active, parent_active, enabled, interactable, group_interactable;
        bool fires;
    } cases[] = {
        {"ready", true, true, true, true, true, true},
        {"inactive object", false, true, true, true, true, false},
        {"inactive parent", true, false, true, true, true, false},
        {"disabled component", true, true, false, true, true, false},
        {"not interactable", true, true, true, false, true, false},
        {"under a locked group", true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        GameObject& panel = element(std::string("panel ") + c.what, 640, 360, 400, 400);
        panel.add_component<CanvasGroup>().interactable = c.group_interactable;
        Button& b = button(c.what, 640, 360, 100, 50, &panel);
        b.game_object().set_active(c.object_active);
        panel.set_active(c.parent_active);
        b.set_enabled(c.enabled);
        b.set_interactable(c.interactable);
        handler->presses = 0;
        // Called directly, without a pointer, so the rules are shown to sit in click() itself and
        // to hold for callers that skip the hit test.
        EXPECT_EQ(b.click(), c.fires) << c.what;
        EXPECT_EQ(handler->presses, c.fires ? 1 : 0) << c.what;
        // Removal is completed by the step; otherwise this case's panel would still be there in
        // the next one.
        world.destroy(panel);
        world.step();
    }
}

TEST_F(ButtonTest, TheTopmostElementDecidesAndCoversWhatIsBehind) {
    Button& back = button("back", 640, 360, 200, 100);
    Button& front = button("front", 680, 360, 200, 100);  // later sibling: drawn on top
    // The back button spans x 540 to 740 and the front one 580 to 780. So 560 meets the back
    // alone, 700 meets both and 760 the front alone.
    EXPECT_EQ(ui->hit_test({560, 360}), &back);
    EXPECT_EQ(ui->hit_test({700, 360}), &front) << "where they overlap";
    EXPECT_EQ(ui->hit_test({760, 360}), &front);
    EXPECT_EQ(ui->hit_test({100, 100}), nullptr);

    front.set_interactable(false);
    EXPECT_EQ(ui->hit_test({700, 360}), nullptr) << "a locked button still covers the one below";
    EXPECT_EQ(ui->hit_test({560, 360}), &back);

    // A panel image over both takes the pointer, unless it is not a raycast target or its
    // group lets the pointer through.
    GameObject& cover = element("cover", 640, 360, 1280, 720);
    auto& img = cover.add_component<Image>();
    // The cover has an Image but no Button, so the raycast finds it while the hit test finds
    // nothing. It does not fall through to the button behind.
    EXPECT_EQ(ui->raycast({560, 360}), &cover);
    EXPECT_EQ(ui->hit_test({560, 360}), nullptr);
    img.raycast_target = false;
    EXPECT_EQ(ui->hit_test({560, 360}), &back);
    img.raycast_target = true;
    cover.add_component<CanvasGroup>().blocks_raycasts = false;
    EXPECT_EQ(ui->hit_test({560, 360}), &back);

    // A child image of a button clicks its button.
    GameObject& icon = element("icon", 560, 360, 20, 20, &back.game_object());
    icon.add_component<Image>();
    EXPECT_EQ(ui->raycast({560, 360}), &icon);
    // The icon is the topmost object, and the search for a button goes up from it through its
    // parents.
    EXPECT_EQ(ui->hit_test({560, 360}), &back);
}

TEST_F(ButtonTest, AClosedPanelCatchesNothingAndNeighboursDoNotShareAnEdge) {
    Button& under = button("Play", 640, 360, 200, 100);
    GameObject& panel = element("ExitPanel", 640, 360, 1280, 720);
    panel.add_component<Image>();
    button("Yes", 640, 360, 100, 50, &panel);
    auto& anim = panel.add_component<PanelAnimation>();
    // The second argument makes the change immediate: the scale is already zero before a step has
    // run.
    anim.set_open(false, true);
    ASSERT_EQ(panel.transform().local_scale(), Vec3::zero());
    world.step();
    // At zero scale the panel shrinks to its pivot, which is this very point. A hit test that
    // counted both edges as inside would still find it here.
    EXPECT_EQ(ui->raycast({640, 360}), &under.game_object()) << "the closed panel's pivot pixel";
    click_at({640, 360});
    EXPECT_EQ(handler->presses, 1);

    anim.set_open(true, true);
    EXPECT_EQ(ui->raycast({640, 360})->name(), "Yes");

    // Side by side: the shared edge belongs to the right one only.
    Button& left = button("left", 150, 100, 100, 50);    // x 100 .. 200
    Button& right = button("right", 250, 100, 100, 50);  // x 200 .. 300
    anim.set_open(false, true);
    // An element includes its left edge and excludes its right one. At 200 the right button alone
    // answers, and at 300 neither does.
    EXPECT_EQ(ui->hit_test({199.9f, 100}), &left);
    EXPECT_EQ(ui->hit_test({200, 100}), &right);
    EXPECT_EQ(ui->hit_test({299.9f, 100}), &right);
    EXPECT_EQ(ui->hit_test({300, 100}), nullptr);
}

TEST_F(ButtonTest, AChildOfARotatedElementIsDrawnAndHitWhereItAppears) {
    // A wheel turned a quarter about its centre; its 100 x 20 spoke sits 200 to the right.
    GameObject& wheel = element("wheel", 640, 360, 100, 100);
    Button& spoke = button("spoke", 840, 360, 100, 20, &wheel);
    wheel.transform().set_local_euler_angles({0, 0, 90});
    world.step();

    auto items = ui->draw_list();
    // The wheel has no Image, so the spoke is the single item drawn.
    ASSERT_EQ(items.size(), 1u);
    // The quarter turn carries the spoke's offset from (200, 0) to (0, 200), so its pivot lands at
    // 360 + 200 = 560.
    EXPECT_NEAR(items[0].pivot.x, 640, 1e-3f);
    EXPECT_NEAR(items[0].pivot.y, 560, 1e-3f);
    // The rectangle is given unturned around the pivot, 640 - 50 and 560 - 10, with the angle kept
    // apart. On screen the spoke stands upright, covering x 630 to 650 and y 510 to 610.
    EXPECT_NEAR(items[0].rect.x, 590, 1e-3f);
    EXPECT_NEAR(items[0].rect.y, 550, 1e-3f);
    EXPECT_FLOAT_EQ(items[0].rect.width, 100);
    EXPECT_FLOAT_EQ(items[0].rotation, 90);

    struct Case {
        Vec2 p;
        bool hits;
    } cases[] = {
        {{640, 560}, true},  {{640, 605}, true},  {{645, 515}, true},
        {{680, 560}, false}, {{840, 360}, false}, {{640, 615}, false},
    };
    // (680, 560) lies inside the unturned rectangle and must still miss, which shows that the hit
    // test applies the rotation. (840, 360) is where the spoke was before the turn.
    for (const Case& c : cases)
        EXPECT_EQ(ui->hit_test(c.p), c.hits ? &spoke : nullptr) << c.p.x << ", " << c.p.y;

    // Turned back by its own quarter about its own pivot, the spoke lies flat again there.
    spoke.transform().set_local_euler_angles({0, 0, -90});
    // No step is needed in between: the draw list and the hit test work from the current
    // transforms.
    items = ui->draw_list();
    EXPECT_NEAR(items[0].rotation, 0, 1e-4f);
    EXPECT_NEAR(items[0].pivot.y, 560, 1e-3f);
    EXPECT_EQ(ui->hit_test({680, 560}), &spoke);
    EXPECT_EQ(ui->hit_test({640, 605}), nullptr);
    click_at({680, 560});
    EXPECT_EQ(handler->presses, 1);
}

TEST_F(ButtonTest, MasksAndCanvasOrderLimitWhereThePointerReaches) {
    GameObject& view = element("viewport", 640, 360, 200, 200);
    view.add_component<RectMask>();
    Button& inside = button("inside", 640, 360, 50, 50, &view);
    Button& outside = button("outside", 900, 360, 50, 50, &view);
    EXPECT_EQ(ui->hit_test({640, 360}), &inside);
    // The viewport ends at x 740 and this button starts at 875, so the mask cuts it off
    // completely, for the pointer too.
    EXPECT_EQ(ui->hit_test({900, 360}), nullptr) << "scrolled out of the viewport";
    (void)outside;

    GameObject& overlay = world.create_object("Overlay");
    overlay.add_component<Canvas>().sort_order = 1;
    GameObject& shade = world.create_object("shade", &overlay.transform());
    shade.add_component<RectTransform>().stretch();
    shade.add_component<Image>();
    // The shade fills its canvas and has no Button, so while on top it hides the button and offers
    // none itself. With order -1 it falls behind the first canvas.
    EXPECT_EQ(ui->hit_test({640, 360}), nullptr) << "a canvas of higher order is on top";
    overlay.get_component<Canvas>()->sort_order = -1;
    EXPECT_EQ(ui->hit_test({640, 360}), &inside);
}

TEST_F(ButtonTest, APressReleasedOverTheSameButtonClicksOnce) {
    button("play", 640, 360);
    world.step();
    click_at({650, 360});
    EXPECT_EQ(handler->presses, 1);

    // Let go somewhere else: no click.
    press({650, 360});
    // The press and the release are handled in separate steps, so the button must remember between
    // frames that it was the one pressed.
    world.step();
    release({100, 100});
    world.step(2);
    EXPECT_EQ(handler->presses, 1);

    // A finger tap fed between two frames still clicks.
    input->feed_touch(3, TouchPhase::Began, {640, 370});
    input->feed_touch(3, TouchPhase::Ended, {640, 370});
    // Both touch phases arrive before a single step. Keeping just the latest phase per frame would
    // lose the tap.
    world.step(3);
    EXPECT_EQ(handler->presses, 2);
}

TEST_F(ButtonTest, PressedLooksPressedAndPressByNameGoesThroughClick) {
    Button& b = button("StartButton", 640, 360);
    press({640, 360});
    world.step();
    EXPECT_TRUE(b.is_pressed());
    EXPECT_EQ(b.tint(), b.pressed_color);
    release({640, 360});
    world.step();
    EXPECT_FALSE(b.is_pressed());
    EXPECT_EQ(handler->presses, 1);

    // Pressing by name runs the same checks as a click, so a locked or inactive button returns
    // false and its handler stays silent.
    EXPECT_TRUE(UiSystem::press_button("StartButton"));
    EXPECT_EQ(handler->presses, 2);
    test::LogCapture log;
    b.set_interactable(false);
    EXPECT_FALSE(UiSystem::press_button("StartButton"));
    EXPECT_EQ(b.tint(), b.disabled_color);
    b.game_object().set_active(false);
    EXPECT_FALSE(UiSystem::press_button("StartButton"));
    EXPECT_FALSE(UiSystem::press_button("NoSuchButton"));
    EXPECT_EQ(handler->presses, 2);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "NoSuchButton"));
}

}  // namespace
}  // namespace sr
