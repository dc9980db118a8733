/*
 * Checks when routines resume, in what order, and what ends them, by stepping a World whose frames
 * advance 1/60 s each. Timed supplies small coroutines that append a label and the frame number to
 * a list, so a test can compare exact resume frames after step or run_for. Starting a routine runs
 * it at once up to its first co_await, and the world's frames carry it on from there. Later tests
 * make a Waiter await a routine of a Worker on another object, and run two worlds side by side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

// Notes the frame (and clocks) at which each step of its routines ran.
struct Timed : Component {
    std::vector<std::string> steps;
    // Joins the label and the world's frame count, so a step run in frame 30 reads "scaled@30".
    // Work done inside start_routine before the first frame reads "@0".
    void mark(const std::string& what) {
        steps.push_back(what + "@" + std::to_string(world().time().frame_count));
    }
    Routine scaled(double s) {
        mark("begin");
        co_await wait_seconds(s);
        mark("scaled");
    }
    Routine real(double s) {
        co_await wait_real_seconds(s);
        mark("real");
    }
    Routine zero() {
        co_await wait_seconds(0);
        mark("zero");
    }
    Routine child() {
        co_await wait_seconds(0.1);
        mark("child");
    }
    Routine parent() {
        co_await child();
        mark("after-child");
        co_await child();
        mark("after-second");
    }
    // Has no end of its own, so its ticks stop when something outside ends it. One tick comes at
    // the start and one on each later frame, which makes steps.size() the frames run plus one.
    Routine forever() {
        for (int i = 0;; ++i) {
            mark("tick");
            co_await next_frame();
        }
    }
    Routine faulty() {
        co_await next_frame();
        throw ContentFault("missing template");
    }
    // set_active(false) does not cut the coroutine off in mid-step: the mark after it still runs.
    // The routine ends at the next co_await, so the last mark is not reached.
    Routine self_off() {
        co_await next_frame();
        game_object().set_active(false);
        mark("same-step-goes-on");
        co_await next_frame();
        mark("never");
    }
    int named_calls = 0;
    void Named(int n) { named_calls += n; }
    Routine NamedRoutine() {
        co_await wait_seconds(0.5);
        mark("named");
    }
    // Ties strings to member functions. call_operation, invoke and the string form of
    // start_routine find their target through these names, and call_operation throws ContentFault
    // for a name that is not registered.
    static void bind(OperationTable<Timed>& ops) {
        ops.add("Named", &Timed::Named).add("NamedRoutine", &Timed::NamedRoutine);
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    World world;
    GameObject& obj = world.create_object("obj");
    Timed& t = obj.add_component<Timed>();
};

TEST_F(RoutineTest, ScaledWaitResumesOnFirstFrameWhoseClockReachedIt) {
    t.start_routine(t.scaled(0.5));
    world.step(29);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"begin@0"}));
    world.step(1);  // frame 30: 30/60 s
    EXPECT_EQ(t.steps.back(), "scaled@30");
}

TEST_F(RoutineTest, TimeScaleZeroStopsScaledWaitsButNotRealOnes) {
    t.start_routine(t.scaled(0.5));
    t.start_routine(t.real(0.5));
    world.time().time_scale = 0;
    // 120 frames pass with the scaled clock standing still. The real wait ends at frame 30, while
    // the scaled one still needs its full 0.5 s and gets it in the 30 frames after time_scale
    // returns to 1: 120 + 30 = 150.
    world.run_for(2.0);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"begin@0", "real@30"}));
    world.time().time_scale = 1;
    world.step(30);
    EXPECT_EQ(t.steps.back(), "scaled@150");
}

// The routine suspends at the wait even when it is zero seconds long, so nothing is noted until
// the following frame. Frame 1 has already passed by then, hence zero@2.
TEST_F(RoutineTest, ZeroWaitResumesNextFrameEvenWhenPaused) {
    world.time().time_scale = 0;
    world.step();
    t.start_routine(t.zero());
    EXPECT_TRUE(t.steps.empty());
    world.step();
    EXPECT_EQ(t.steps, (std::vector<std::string>{"zero@2"}));
}

// A wait of 0.1 s takes 6 frames. The parent goes on in the very frame its child ends, so the
// second child starts waiting at frame 6 and ends at frame 12.
TEST_F(RoutineTest, NestedRoutinesRunInOrder) {
    t.start_routine(t.parent());
    world.run_for(0.5);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"child@6", "after-child@6", "child@12",
                                                 "after-second@12"}));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndReactivationDoesNotRestartThem) {
    RoutineHandle h = t.start_routine(t.forever());
    world.step(2);
    EXPECT_TRUE(h.running());
    obj.set_active(false);
    EXPECT_FALSE(h.running());
    obj.set_active(true);
    world.step(3);
    EXPECT_EQ(t.steps.size(), 3u) << "ticks at start, frame 1 and frame 2 only";
    EXPECT_EQ(world.routines().active_count(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotEndItsRoutines) {
    RoutineHandle h = t.start_routine(t.forever());
    t.set_enabled(false);
    world.step(2);
    EXPECT_TRUE(h.running());
    EXPECT_EQ(t.steps.size(), 3u);
}

TEST_F(RoutineTest, RoutineThatSwitchesItsObjectOffFinishesTheStepThenEnds) {
    t.start_routine(t.self_off());
    world.step(3);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"same-step-goes-on@1"}));
    EXPECT_EQ(world.routines().active_count(), 0u);
}

TEST_F(RoutineTest, StopByHandleAndStartOnInactiveObjectIsRefused) {
    RoutineHandle h = t.start_routine(t.forever());
    h.stop();
    EXPECT_FALSE(h.running());
    world.step(2);
    EXPECT_EQ(t.steps.size(), 1u);
    obj.set_active(false);
    RoutineHandle refused = t.start_routine(t.forever());
    EXPECT_FALSE(refused.running());
}

// The exception does not leave world.step: it is logged as an error with the fault's text and the
// object's name, and the routine is dropped.
TEST_F(RoutineTest, FaultInsideRoutineIsLoggedAndEndsIt) {
    test::LogCapture log;
    t.start_routine(t.faulty());
    world.step(2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "missing template"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "obj"));
    EXPECT_EQ(world.routines().active_count(), 0u);
}

TEST_F(RoutineTest, DestroyEndsRoutinesWithoutTouchingFreedFrames) {
    t.start_routine(t.forever());
    t.start_routine(t.scaled(10));
    world.destroy(obj);
    world.step(3);
    EXPECT_EQ(world.routines().active_count(), 0u);
}

TEST_F(RoutineTest, NamedOperationsAndRoutinesAndDelayedCalls) {
    call_operation(t, "Named", Arg{2});
    EXPECT_EQ(t.named_calls, 2);
    RoutineHandle h = t.start_routine("NamedRoutine");
    EXPECT_TRUE(h.running());
    t.invoke("Named", 0.25f, Arg{5});
    // 0.2 s is 12 frames, short of the 15 that the 0.25 s call needs. Six more frames bring it to
    // 18, and the count goes from 2 to 7.
    world.run_for(0.2);
    EXPECT_EQ(t.named_calls, 2);
    world.run_for(0.1);
    EXPECT_EQ(t.named_calls, 7);
    world.run_for(0.3);
    EXPECT_EQ(t.steps.back(), "named@30");
    EXPECT_THROW(call_operation(t, "Nope"), ContentFault);
}

TEST_F(RoutineTest, ManyWaitingRoutinesCostOnlyWhenDue) {
    // The waits run from 1.0 s to 1.999 s, so none is due after 0.5 s and all are over after 2.5
    // s.
    for (int i = 0; i < 1000; ++i) t.start_routine(t.scaled(1.0 + i * 0.001));
    world.run_for(0.5);
    EXPECT_EQ(world.routines().active_count(), 1000u);
    world.run_for(2.0);
    EXPECT_EQ(world.routines().active_count(), 0u);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// A routine of another component, awaited by a routine of `Waiter`.
struct Worker : Component {
    int done = 0;
    Routine work(double s) {
        co_await wait_seconds(s);
        ++done;  // touches the worker: must never run once the worker is gone
    }
};

struct Waiter : Component {
    Ref<Worker> worker;
    std::vector<std::string> steps;
    Routine wait_for_worker() {
        steps.push_back("begin");
        co_await worker->work(0.5);
        steps.push_back("after");
    }
};

// The awaiting routine is ended together with the awaited one instead of being resumed, so "after"
// is not noted. Five frames are well inside the 30-frame wait, so the worker goes away while its
// routine is suspended.
TEST(AwaitedRoutineTest, DestroyingOrDeactivatingTheAwaitedComponentEndsTheWholeRoutine) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        World world;
        Waiter& waiter = world.create_object("waiter").add_component<Waiter>();
        GameObject& other = world.create_object("worker");
        Worker& worker = other.add_component<Worker>();
        waiter.worker = worker;
        RoutineHandle h = waiter.start_routine(waiter.wait_for_worker());
        world.step(5);
        ASSERT_TRUE(h.running());
        if (destroy)
            world.destroy(other);
        else
            other.set_active(false);
        world.step();
        EXPECT_FALSE(h.running());
        world.run_for(1.0);
        EXPECT_EQ(waiter.steps, (std::vector<std::string>{"begin"}));
        EXPECT_EQ(world.routines().active_count(), 0u);
        // After destruction the worker reference dangles, so the count is read in the deactivated
        // case alone.
        if (!destroy) {
            EXPECT_EQ(worker.done, 0);
        }
    }
}

TEST(AwaitedRoutineTest, AnAwaitedRoutineThatFinishesLetsTheCallerGoOn) {
    World world;
    Waiter& waiter = world.create_object("waiter").add_component<Waiter>();
    GameObject& other = world.create_object("worker");
    Worker& worker = other.add_component<Worker>();
    waiter.worker = worker;
    waiter.start_routine(waiter.wait_for_worker());
    world.run_for(1.0);
    EXPECT_EQ(waiter.steps, (std::vector<std::string>{"begin", "after"}));
    EXPECT_EQ(worker.done, 1);
    // Done with the worker: destroying it now touches nothing of the finished routine.
    world.destroy(other);
    world.step();
    EXPECT_EQ(world.routines().active_count(), 0u);
}

// The routine belongs to the component whose member function it is, not to the one that called
// start_routine. The starter stays alive here, yet the routine ends with the worker.
TEST(AwaitedRoutineTest, AMemberRoutineStartedByAnotherComponentBelongsToItsOwnComponent) {
    World world;
    Waiter& starter = world.create_object("starter").add_component<Waiter>();
    GameObject& other = world.create_object("worker");
    Worker& worker = other.add_component<Worker>();
    RoutineHandle h = starter.start_routine(worker.work(0.5));
    world.step(3);
    world.destroy(other);
    world.step();
    EXPECT_FALSE(h.running());
    world.run_for(1.0);
    EXPECT_EQ(world.routines().active_count(), 0u);
}

// Each component uses the world it was made in, not the active one. 9 frames of the first world
// finish its 6-frame wait and leave the second at frame 0; 15 frames of the second then cover its
// 12.
TEST(TwoWorldsTest, EachWorldRunsItsOwnRoutines) {
    World first;
    Timed& a = first.create_object("a").add_component<Timed>();
    World second;  // now the active one
    Timed& b = second.create_object("b").add_component<Timed>();
    a.start_routine(a.scaled(0.1));
    b.start_routine(b.scaled(0.2));
    first.run_for(0.15);
    EXPECT_EQ(a.steps, (std::vector<std::string>{"begin@0", "scaled@6"}));
    EXPECT_EQ(b.steps, (std::vector<std::string>{"begin@0"}));
    second.run_for(0.25);
    EXPECT_EQ(b.steps.back(), "scaled@12");
}

// The old world is destroyed after the new one exists, which must not disturb the routines of the
// new world's components.
TEST(TwoWorldsTest, RoutinesKeepRunningWhenTheActiveWorldIsReplaced) {
    auto old_world = std::make_unique<World>();
    auto world = std::make_unique<World>();
    Timed& t = world->create_object("t").add_component<Timed>();
    old_world.reset();
    t.start_routine(t.forever());
    world->step(2);
    EXPECT_EQ(t.steps.size(), 3u);
}

TEST_F(RoutineTest, DelayedCallOfZeroAndWaitOfZeroBothRunNextFrameAtTimeScaleZero) {
    world.time().time_scale = 0;
    world.step();
    t.invoke("Named", 0.0f, Arg{1});
    t.start_routine(t.zero());
    EXPECT_EQ(t.named_calls, 0);
    world.step();
    EXPECT_EQ(t.named_calls, 1);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"zero@2"}));
    t.invoke("Named", 0.5f, Arg{1});  // a real delay still waits for scaled time
    world.run_for(2.0);
    EXPECT_EQ(t.named_calls, 1);
}

}  // namespace
}  // namespace sr
