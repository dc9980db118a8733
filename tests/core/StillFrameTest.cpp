// A still frame passes no time and runs no component, but the systems take their input, place
// cameras and draw, and a scene load asked for in it still happens.
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {
namespace {

// Compares component calls, system calls and the world's clocks before and after ten still frames.
// A service counts the phases it is given and a component counts its updates, so the test can tell
// which calls a still frame leaves out. Three ordinary steps come first, so the scene is loaded
// before anything is measured, and one ordinary step afterwards shows that normal frames resume.
struct Ticks : Behaviour {
    int updates = 0, fixed = 0, late = 0;
    void update() override { ++updates; }
    void fixed_update() override { ++fixed; }
    void late_update() override { ++late; }
};

struct Hooks : System {
    int begins = 0, updates = 0, lates = 0, renders = 0, ends = 0;
    void frame_begin() override { ++begins; }
    void update() override { ++updates; }
    void late_update() override { ++lates; }
    void render() override { ++renders; }
    void end_frame() override { ++ends; }
};

TEST(StillFrameTest, NoTimePassesNoComponentRunsAndTheSystemsStillDraw) {
    World world;
    Hooks& hooks = world.add_service<Hooks>();
    int built = 0;
    world.add_scene("A", [&](World& w, Scene&) { w.create_object("T").add_component<Ticks>(); });
    world.add_scene("B", [&](World&, Scene&) { ++built; });
    world.load_scene(0);
    world.step(3);
    Ticks* t = world.find_object_of_type<Ticks>();
    ASSERT_TRUE(t);
    // These three are copies, since the component, the clocks and the service go on changing and
    // the checks need the values from before.
    const Ticks before = *t;
    const TimeState clocks = world.time();
    const Hooks h = hooks;

    for (int i = 0; i < 10; ++i) world.still_frame();
    EXPECT_EQ(t->updates, before.updates);
    EXPECT_EQ(t->fixed, before.fixed);
    EXPECT_EQ(t->late, before.late);
    EXPECT_EQ(world.time().time, clocks.time);
    EXPECT_EQ(world.time().unscaled_time, clocks.unscaled_time);
    EXPECT_EQ(world.time().fixed_time, clocks.fixed_time);
    EXPECT_EQ(world.time().frame_count, clocks.frame_count);
    // Compared with zero and not with the snapshot, because a still frame lasts no time.
    EXPECT_EQ(world.time().delta_time, 0);
    EXPECT_EQ(hooks.begins - h.begins, 10);
    EXPECT_EQ(hooks.lates - h.lates, 10);
    EXPECT_EQ(hooks.renders - h.renders, 10);
    EXPECT_EQ(hooks.ends - h.ends, 10);
    EXPECT_EQ(hooks.updates, h.updates) << "no update phase";

    world.step();
    EXPECT_EQ(t->updates, before.updates + 1) << "an ordinary frame after runs as ever";
    // This only asks for the load: the builder runs inside still_frame, which takes built from 0
    // to 1.
    world.load_scene(1);
    world.still_frame();
    EXPECT_EQ(built, 1) << "a load asked for is done at the still frame's end";
    EXPECT_EQ(world.active_scene().name(), "B");
}

}  // namespace
}  // namespace sr
