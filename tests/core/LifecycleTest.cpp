/*
 * Pins the order in which a World calls component hooks through waking, frames, activation, pause
 * and destruction. Recorder components append each hook to one shared list. A test does something
 * to the World, takes the list, which also empties it, and compares it with the expected sequence.
 * Setup events must therefore be taken out before the action under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

// Null outside a running fixture test; Recorder then drops its notes.
std::vector<std::string>* g_events = nullptr;

// Records every hook it sees as "<name>.<hook>".
struct Recorder : Component {
    // Stands in until a test sets its own label.
    std::string label = "r";
    void note(const char* hook) {
        if (g_events) g_events->push_back(label + "." + hook);
    }
    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void late_update() override { note("late_update"); }
    void fixed_update() override { note("fixed_update"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
    void on_application_pause(bool p) override { note(p ? "pause" : "resume"); }
};

struct Quiet : Component {};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events = &events; }
    // Runs before the fixture's World is destroyed, so the hooks fired by that teardown are not
    // recorded.
    void TearDown() override { g_events = nullptr; }
    // On an active object outside a build scope, awake and on_enable run inside add_component,
    // before the label is set, and are noted as "r.awake" and "r.on_enable". Tests that care about
    // later events drop these with take().
    Recorder& add(GameObject& g, std::string label) {
        auto& r = g.add_component<Recorder>();
        r.label = std::move(label);
        return r;
    }
    // Hands over the events since the last call and leaves an empty list behind.
    std::vector<std::string> take() { return std::exchange(events, {}); }
    // Fixed steps depend on how frame times add up; most checks leave them out.
    std::vector<std::string> take_frame_hooks() {
        std::vector<std::string> out;
        for (auto& e : take())
            if (e.find("fixed_update") == std::string::npos) out.push_back(e);
        return out;
    }
    std::vector<std::string> events;
    World world;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, BuildScopeWakesParentsBeforeChildrenWithSettingsInPlace) {
    {
        // The child gets its component first, to show that waking follows the hierarchy and not
        // the order of creation. The scope holds waking back until it closes, when labels are
        // already set.
        World::BuildScope scope(world);
        auto& parent = world.create_object("parent");
        auto& child = world.create_object("child", &parent.transform());
        add(child, "child");
        add(parent, "parent");
        EXPECT_TRUE(events.empty()) << "nothing wakes inside a build scope";
    }
    // Each object finishes awake and on_enable before its child begins.
    EXPECT_EQ(take(),
              (Events{"parent.awake", "parent.on_enable", "child.awake", "child.on_enable"}));
    world.step();
    // Each phase runs over all components before the next phase begins.
    EXPECT_EQ(take(), (Events{"parent.start", "child.start", "parent.update", "child.update",
                              "parent.late_update", "child.late_update"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdateAndFixedStepsFollowScaledTime) {
    auto& g = world.create_object("g");
    add(g, "a");
    take();
    world.frame(0.05);  // 2.5 fixed steps of 0.02: two now, the half carries over
    EXPECT_EQ(take(),
              (Events{"a.start", "a.fixed_update", "a.fixed_update", "a.update", "a.late_update"}));
    // The 0.01 carried over plus this 0.01 makes 0.02, exactly one fixed step.
    world.frame(0.01);
    EXPECT_EQ(take(), (Events{"a.fixed_update", "a.update", "a.late_update"}));
    world.time().time_scale = 0;
    world.frame(0.05);
    EXPECT_EQ(take(), (Events{"a.update", "a.late_update"})) << "no fixed steps at time scale 0";
}

TEST_F(LifecycleTest, DeactivationAndReactivationFlipEnableButAwakeAndStartOnlyOnce) {
    auto& parent = world.create_object("parent");
    auto& child = world.create_object("child", &parent.transform());
    add(parent, "p");
    add(child, "c");
    world.step();
    take();
    // Leaving goes from child to parent, while coming back below goes from parent to child.
    parent.set_active(false);
    EXPECT_EQ(take(), (Events{"c.on_disable", "p.on_disable"})) << "children first";
    EXPECT_FALSE(child.active_in_hierarchy());
    // Deactivating a parent leaves the child's own flag alone, which is why the child returns by
    // itself later.
    EXPECT_TRUE(child.active_self());
    world.step();
    EXPECT_TRUE(take().empty()) << "inactive objects get no ticks";
    parent.set_active(true);
    EXPECT_EQ(take(), (Events{"p.on_enable", "c.on_enable"}));
    world.step();
    EXPECT_EQ(take_frame_hooks(),
              (Events{"p.update", "c.update", "p.late_update", "c.late_update"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenObjectFirstBecomesActive) {
    auto& g = world.create_object("g");
    // Inactive before the component is added, so awake is held back instead of running inside
    // add().
    g.set_active(false);
    auto& r = add(g, "r");
    r.set_enabled(false);
    EXPECT_TRUE(take().empty());
    g.set_active(true);
    EXPECT_EQ(take(), (Events{"r.awake"})) << "awake runs even for a disabled component";
    // Enabling triggers on_enable only; start waits for the next frame.
    r.set_enabled(true);
    EXPECT_EQ(take(), (Events{"r.on_enable"}));
    world.step();
    EXPECT_EQ(take()[0], "r.start");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameChildrenFirst) {
    auto& parent = world.create_object("parent");
    auto& child = world.create_object("child", &parent.transform());
    add(parent, "p");
    add(child, "c");
    world.step();
    take();
    // A Ref tests false once its object is gone, so it can be checked after the destroy without
    // touching freed memory.
    Ref<GameObject> ref(child);
    world.destroy(parent);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    world.step();
    Events e = take();
    // Looks at the last four events only, since the frame's own ticks come before them.
    Events tail(e.end() - 4, e.end());
    EXPECT_EQ(tail, (Events{"c.on_disable", "c.on_destroy", "p.on_disable", "p.on_destroy"}));
    EXPECT_EQ(std::count(e.begin(), e.end(), "p.update"), 1) << "ticks through its last frame";
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.find("parent"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyUsesScaledTime) {
    auto& g = world.create_object("g");
    Ref<GameObject> ref(g);
    world.destroy(g, 0.5f);
    // Scaled time is 0.45 here, stays there through the paused second and reaches 0.55 after the
    // last run, past the delay of 0.5.
    world.run_for(0.45);
    EXPECT_TRUE(ref);
    world.time().time_scale = 0;
    world.run_for(1.0);
    EXPECT_TRUE(ref) << "paused time does not count";
    world.time().time_scale = 1;
    world.run_for(0.1);
    EXPECT_FALSE(ref);
}

// Throws on each update, so the log is written and the other object has to survive it twice.
struct Thrower : Component {
    void update() override { throw ContentFault("index 3 outside list of 2"); }
};

TEST_F(LifecycleTest, FaultInOneUpdateIsLoggedAndOthersStillRun) {
    test::LogCapture log;
    auto& a = world.create_object("Broken");
    a.add_component<Thrower>();
    auto& b = world.create_object("Fine");
    add(b, "fine");
    world.step(2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "fine.update"), 2);
    // The log must name the object, the component type and the message, so that a fault in content
    // can be traced.
    ASSERT_TRUE(log.contains(LogLevel::Error, "Broken"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Thrower"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "index 3 outside list of 2"));
}

TEST_F(LifecycleTest, ApplicationPauseReachesWokenComponentsOnActiveObjects) {
    auto& on = world.create_object("on");
    add(on, "on");
    auto& off = world.create_object("off");
    add(off, "off");
    // This component has already woken, so it is the inactive object alone that keeps the pause
    // from it.
    off.set_active(false);
    take();
    world.application_pause(true);
    world.application_pause(false);
    EXPECT_EQ(take(), (Events{"on.pause", "on.resume"}));
}

struct Counter : Component {
    int updates = 0;
    void update() override { ++updates; }
};

// The mask holds only the hooks that run every frame or fixed step. Recorder overrides others,
// such as awake, and they do not appear in it; an empty mask means no ticking at all.
TEST_F(LifecycleTest, ComponentWithoutHooksIsNotTicked) {
    EXPECT_EQ(ComponentType::of<Quiet>().hooks, 0);
    EXPECT_EQ(ComponentType::of<Counter>().hooks, kHookUpdate);
    EXPECT_EQ(ComponentType::of<Recorder>().hooks,
              kHookUpdate | kHookFixedUpdate | kHookLateUpdate);
}

TEST_F(LifecycleTest, DestroyComponentOnlyRemovesThatComponent) {
    auto& g = world.create_object("g");
    auto& keep = g.add_component<Counter>();
    auto& gone = add(g, "gone");
    world.step();
    take();
    // Destroys the component, not its object, and like an object it still lives until the end of
    // the frame.
    world.destroy(gone);
    world.step();
    Events e = take();
    EXPECT_EQ(e.back(), "gone.on_destroy");
    EXPECT_EQ(g.get_component<Recorder>(), nullptr);
    EXPECT_EQ(g.get_component<Counter>(), &keep);
    world.step();
    // One update for each of the three steps: the removal of its neighbour cost it none.
    EXPECT_EQ(keep.updates, 3);
}

}  // namespace
}  // namespace sr
