/*
 * Builds small canvases and checks what ClickProbe says about pressing a button by name: where to
 * click, or a fault that tells why a click would fail. The fixture makes buttons wired to one
 * shared press counter, and a world step lays them out before the probe looks. The later tests
 * cover names shared by two buttons, the list of pressable buttons, and PointerInjector, whose
 * clicks and drags are judged by that counter over several steps.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/PointerInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ClickProbe.h"
#include "platform/ui/Image.h"
#include "ui/UiFixture.h"

namespace sr {
namespace {

// Buttons call this by the text "Pressed", so bind must register the method under exactly that
// name.
struct Handler : Component {
    int presses = 0;
    void Pressed() { ++presses; }
    static void bind(OperationTable<Handler>& ops) { ops.add("Pressed", &Handler::Pressed); }
};

// The helpers are public because the case callbacks call them through a ClickProbeTest&, and a
// derived test may not reach protected members through a base reference.
class ClickProbeTest : public test::UiFixture {
  public:
    using UiFixture::element;
    ClickProbeTest() { handler = &world.create_object("Handler").add_component<Handler>(); }
    // x and y are screen pixels even under a parent, because element subtracts the parent's rect
    // origin. The Image is needed by the cases that clear it or switch it off.
    Button& button(const std::string& name, float x, float y, GameObject* parent = nullptr) {
        GameObject& g = element(name, x, y, 100, 50, parent);
        g.add_component<Image>();
        auto& b = g.add_component<Button>();
        b.on_click.add(Ref<Object>(handler), "Pressed");
        return b;
    }
    // Returns an empty string when the button can be pressed.
    std::string fault(std::string_view name) {
        world.step();  // laid out as a player last saw it
        return ClickProbe(world).aim(name).fault;
    }
    Handler* handler = nullptr;
};

// Each way a player could not press the button, and what the probe says about it.
TEST_F(ClickProbeTest, NamesWhyAButtonCannotBePressed) {
    struct Case {
        const char* what;
        // Runs once the panel and the target exist and before the step, so its changes are part of
        // the layout the probe sees.
        std::function<void(ClickProbeTest&, Button&, GameObject& panel)> set_up;
        const char* fault;  // empty: it can be pressed
    };
    const Case cases[] = {
        {"in plain view", [](auto&, Button&, GameObject&) {}, ""},
        {"zero sized",
         [](auto&, Button&, GameObject& p) { p.transform().set_local_scale({0, 0, 1}); },
         "\"Canvas/Panel/Target\" is zero sized"},
        {"faded out",
         [](auto&, Button&, GameObject& p) { p.add_component<CanvasGroup>().alpha = 0; },
         "is hidden: the canvas group on \"Canvas/Panel\" is faded out"},
        {"clear image",
         [](auto&, Button& b, GameObject&) {
             b.game_object().get_component<Image>()->set_color({1, 1, 1, 0});
         },
         "is hidden: its image is clear or switched off"},
        {"image switched off",
         [](auto&, Button& b, GameObject&) {
             b.game_object().get_component<Image>()->set_enabled(false);
         },
         "is hidden: its image is clear or switched off"},
        {"off screen",
         [](auto&, Button& b, GameObject&) {
             b.game_object().transform().set_local_position({2000, 0, 0});
         },
         "is off screen"},
        {"covered by a later panel",
         [](ClickProbeTest& t, Button&, GameObject&) {
             // Created after the panel under the same canvas, so it lies on top. It spans x 340 to
             // 940 and y 160 to 560, which takes in the target's middle.
             t.element("Popup", 640, 360, 600, 400).add_component<Image>();
         },
         "is covered: a click at (640, 360) lands on \"Canvas/Popup\""},
        {"covered by another button",
         [](ClickProbeTest& t, Button&, GameObject&) { t.button("Other", 640, 360); },
         "lands on \"Canvas/Other\", which would press \"Canvas/Other\""},
        {"not interactable",
         [](auto&, Button& b, GameObject&) { b.set_interactable(false); },
         "is not interactable (its interactable is off)"},
        {"under a locked group",
         [](auto&, Button&, GameObject& p) { p.add_component<CanvasGroup>().interactable = false; },
         "is not interactable (the canvas group on \"Canvas/Panel\" is not interactable)"},
        {"lets the pointer through",
         [](auto&, Button&, GameObject& p) {
             p.add_component<CanvasGroup>().blocks_raycasts = false;
         },
         "lets the pointer through"},
        {"switched off",
         [](auto&, Button&, GameObject& p) { p.set_active(false); },
         "no active object is named \"Target\" (\"Canvas/Panel/Target\" is below "
         "\"Canvas/Panel\", which is switched off)"},
    };
    for (const Case& c : cases) {
        GameObject& panel = element("Panel", 640, 360, 400, 300);
        Button& b = button("Target", 640, 360, &panel);
        c.set_up(*this, b, panel);
        std::string f = fault("Target");
        // The empty case needs an exact comparison: find("") succeeds on every string, so the
        // substring check below would pass whatever the fault.
        if (*c.fault == 0)
            EXPECT_EQ(f, "") << c.what;
        else
            EXPECT_NE(f.find(c.fault), std::string::npos) << c.what << ": " << f;
        for (const char* n : {"Panel", "Popup", "Other"})
            if (GameObject* g = world.find(n)) world.destroy(*g);
        world.destroy(panel);
        world.step();
    }
}

TEST_F(ClickProbeTest, OfTwoObjectsSharingANameTakesTheOneAPlayerCanPress) {
    GameObject& closed = element("ClosedPanel", 640, 360, 400, 300);
    // Zero scale leaves the object active, so the name still matches two objects and only one of
    // them can be pressed.
    closed.transform().set_local_scale({0, 0, 1});
    button("Ok", 640, 360, &closed);
    Button& open = button("Ok", 300, 200);
    world.step();
    ClickAim aim = ClickProbe(world).aim("Ok");
    ASSERT_TRUE(aim.ok()) << aim.fault;
    EXPECT_EQ(aim.button, &open);
    EXPECT_EQ(aim.point, (Vec2{300, 200}));

    // Now both can be pressed, at (640, 360) and (300, 200). The probe must report the clash
    // instead of choosing one.
    closed.transform().set_local_scale({1, 1, 1});
    world.step();
    aim = ClickProbe(world).aim("Ok");
    EXPECT_FALSE(aim.ok());
    EXPECT_EQ(aim.fault,
              "two buttons named \"Ok\" can be pressed: \"Canvas/ClosedPanel/Ok\" and \"Canvas/Ok\"");

    // With neither pressable, the fault must give a reason for each object, not just the first.
    open.set_interactable(false);
    closed.transform().set_local_scale({0, 0, 1});
    world.step();
    aim = ClickProbe(world).aim("Ok");
    EXPECT_NE(aim.fault.find("none of the 2 objects named \"Ok\" can be pressed"),
              std::string::npos)
        << aim.fault;
    EXPECT_NE(aim.fault.find("\"Canvas/ClosedPanel/Ok\" is zero sized"), std::string::npos);
    EXPECT_NE(aim.fault.find("\"Canvas/Ok\" is not interactable"), std::string::npos);
}

TEST_F(ClickProbeTest, ClickableListsOnlyWhatCanBePressed) {
    button("A", 200, 200);
    button("B", 400, 200).set_interactable(false);
    button("C", 600, 200);
    // Covers x 500 to 700, so it hides C but stays clear of A (150 to 250) and B (350 to 450). B
    // is left out only for being locked.
    element("Cover", 600, 200, 200, 200).add_component<Image>();
    world.step();
    auto list = ClickProbe(world).clickable();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].object->name(), "A");
}

// The injector's click goes through Input and the UI's own pointer path: it presses what
// the hit test finds at the point, and nothing when the point is covered by then.
TEST_F(ClickProbeTest, InjectedClicksAndDragsGoThroughThePointer) {
    auto& injector = world.add_service<PointerInjector>();
    Button& b = button("Target", 640, 360);
    world.step();
    injector.click(ClickProbe(world).aim("Target").point);
    EXPECT_TRUE(injector.busy());
    // One click takes two steps, the press in the first and the release in the second.
    world.step(2);
    EXPECT_FALSE(injector.busy());
    EXPECT_EQ(handler->presses, 1);
    EXPECT_EQ(ui->last_clicked(), &b);

    // Covered between the press and the release: no click, as with a real mouse.
    injector.click({640, 360});
    // Delivers only the press, which leaves the release for the step after the popup appears.
    world.step();
    element("Popup", 640, 360, 600, 400).add_component<Image>();
    world.step();
    EXPECT_EQ(handler->presses, 1);

    // A drag that starts on the button and leaves it does not press it.
    world.destroy(*world.find("Popup"));
    // With the popup still there, the drag would start on it and the unchanged count would prove
    // nothing about leaving the button.
    world.step();
    // Ends outside the target, which spans x 590 to 690 and y 335 to 385.
    injector.drag({640, 360}, {900, 600}, 0.2);
    int frames = 0;
    // The limit makes a drag that never finishes end the loop instead of hanging the test.
    while (injector.busy() && frames < 100) {
        world.step();
        ++frames;
    }
    world.step();
    // A pointer that jumped straight to the end would finish in fewer frames.
    EXPECT_GE(frames, 10) << "the drag takes its time";
    EXPECT_EQ(Input::mouse_position(), (Vec2{900, 600}));
    EXPECT_EQ(handler->presses, 1);
}

}  // namespace
}  // namespace sr
