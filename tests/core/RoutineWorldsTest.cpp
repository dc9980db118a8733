// Two worlds at once: a routine is filed with its component's own world, or refused, so
// either world can be destroyed first and neither stops the other's routines.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

struct Ticker : Component {
    int ticks = 0;
    bool child_ran = false;
    bool after_child = false;
    Routine loop() {
        for (;;) {
            ++ticks;
            co_await next_frame();
        }
    }
    Routine child() {
        child_ran = true;
        co_await next_frame();
    }
    Routine awaits(Ticker& other) {
        co_await other.child();
        after_child = true;
        co_await next_frame();
    }
};

struct Worlds {
    std::unique_ptr<World> a = std::make_unique<World>();
    Ticker& ta = a->create_object("a").add_component<Ticker>();
    std::unique_ptr<World> b = std::make_unique<World>();
    Ticker& tb = b->create_object("b").add_component<Ticker>();
    void step_both(int frames) {
        a->step(frames);
        b->step(frames);
    }
    void destroy(bool a_first) {
        if (a_first) {
            a.reset();
            b.reset();
        } else {
            b.reset();
            a.reset();
        }
    }
};

TEST(RoutineWorldsTest, ARoutineStartedFromAnotherWorldIsFiledWithItsComponentsWorld) {
    for (bool a_first : {true, false}) {
        SCOPED_TRACE(a_first ? "a destroyed first" : "b destroyed first");
        Worlds w;
        RoutineHandle own = w.ta.start_routine(w.ta.loop());
        RoutineHandle other = w.a->routines().start(w.tb, w.tb.loop());
        EXPECT_EQ(w.a->routines().active_count(), 1u);
        EXPECT_EQ(w.b->routines().active_count(), 1u);
        EXPECT_TRUE(other.running());
        w.step_both(3);
        EXPECT_EQ(w.ta.ticks, 4);
        EXPECT_EQ(w.tb.ticks, 4);
        // Destroying b's component stops its routine only, not the one a has under that id.
        w.b->destroy(w.tb.game_object());
        w.step_both(1);
        EXPECT_FALSE(other.running());
        EXPECT_TRUE(own.running());
        EXPECT_EQ(w.ta.ticks, 5);
        w.destroy(a_first);
    }
}

TEST(RoutineWorldsTest, RoutinesOfAComponentOfAnotherWorldAreRefusedAsContentFaults) {
    for (bool a_first : {true, false}) {
        SCOPED_TRACE(a_first ? "a destroyed first" : "b destroyed first");
        Worlds w;
        RoutineHandle b_own = w.tb.start_routine(w.tb.loop());
        test::LogCapture log;
        // Started on a's component, but a member of b's.
        EXPECT_FALSE(w.a->routines().start(w.ta, w.tb.child()).running());
        EXPECT_FALSE(w.tb.child_ran);
        EXPECT_TRUE(log.contains(LogLevel::Error, "another world"));
        // Awaited from a routine of a: the awaiting routine ends with the fault.
        log.clear();
        RoutineHandle waiting = w.ta.start_routine(w.ta.awaits(w.tb));
        EXPECT_FALSE(waiting.running());
        EXPECT_FALSE(w.tb.child_ran);
        EXPECT_FALSE(w.ta.after_child);
        EXPECT_TRUE(log.contains(LogLevel::Error, "another world"));
        EXPECT_EQ(w.a->routines().active_count(), 0u);
        w.step_both(2);
        EXPECT_TRUE(b_own.running());
        EXPECT_EQ(w.tb.ticks, 3);
        w.destroy(a_first);
    }
}

TEST(RoutineWorldsTest, AwaitingARoutineOfTheSameWorldStillWorks) {
    World world;
    Ticker& x = world.create_object("x").add_component<Ticker>();
    Ticker& y = world.create_object("y").add_component<Ticker>();
    RoutineHandle h = x.start_routine(x.awaits(y));
    EXPECT_TRUE(y.child_ran);
    world.step(1);
    EXPECT_TRUE(x.after_child);
    world.step(1);
    EXPECT_FALSE(h.running());
}

}  // namespace
}  // namespace sr
