/*
 * Feeds finger and mouse drags through Input and checks the events SwipeGestures raises from them.
 * The fixture subscribes to Start, Swipe and End, and its handlers write to one shared log, so
 * tests can compare the order of events as well as their directions. Handlers are heard only as
 * world.step() runs the frames. classify() is static and is tested on its own, without a World.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SwipeGestures.h"

namespace sr {
namespace {

TEST(SwipeGesturesTest, DirectionClassOfAMovement) {
    struct Case {
        Vec2 movement;
        SwipeDirection direction;
    } cases[] = {
        {{200, 0}, SwipeDirection::Right},   {{-200, 0}, SwipeDirection::Left},
        {{0, 200}, SwipeDirection::Up},      {{0, -200}, SwipeDirection::Down},
        {{200, 100}, SwipeDirection::Right}, {{-200, -110}, SwipeDirection::Left},
        {{200, 130}, SwipeDirection::Other}, {{150, 150}, SwipeDirection::Other},
        {{20, 0}, SwipeDirection::None},     {{0, 0}, SwipeDirection::None},
    };
    // Both limits are 30. {20, 0} is too short and gives None. Slopes of 26.6 degrees (100 over
    // 200) and 28.8 degrees (110 over 200) still count as straight, while 33.0 degrees (130 over
    // 200) is Other.
    for (const Case& c : cases)
        EXPECT_EQ(SwipeGestures::classify(c.movement, 30, 30), c.direction)
            << c.movement.x << ", " << c.movement.y;
}

class SwipeTest : public ::testing::Test {
  protected:
    // log and last are declared below swipes but are built before this body runs, so the handlers
    // may use them.
    SwipeTest() : input(world.add_service<Input>()), swipes(world.add_service<SwipeGestures>()) {
        swipes.subscribe(SwipeEvent::Start, [&](const Gesture& g) {
            log.push_back({'s', g.swipe_direction()});
        });
        swipes.subscribe(SwipeEvent::Swipe, [&](const Gesture& g) {
            log.push_back({'m', g.swipe_direction()});
        });
        end_id = swipes.subscribe(SwipeEvent::End, [&](const Gesture& g) {
            log.push_back({'e', g.swipe_direction()});
            // Copied, so that tests can read it after the gesture is over.
            last = g;
        });
    }
    // A finger dragged from `a` to `b` in `steps` frames.
    void finger(Vec2 a, Vec2 b, int steps = 5) {
        input.feed_touch(0, TouchPhase::Began, a);
        world.step();
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps integer division from cutting the fraction to 0. From {800, 300} to
            // {400, 310} in 5 steps, the finger moves {-80, 2} a frame and is first seen moving at
            // {720, 302}.
            input.feed_touch(0, TouchPhase::Moved, a + (b - a) * (static_cast<float>(i) / steps));
            world.step();
        }
        input.feed_touch(0, TouchPhase::Ended, b);
        // The first frame delivers the end and the second drops the touch, so the next call can
        // put finger 0 down again.
        world.step(2);
    }
    // One event: 's' for Start, 'm' for Swipe, 'e' for End. EXPECT_EQ needs the equality operator.
    struct Heard {
        char what;
        SwipeDirection direction;
        bool operator==(const Heard&) const = default;
    };

    World world;
    Input& input;
    SwipeGestures& swipes;
    std::vector<Heard> log;
    Gesture last;
    int end_id = 0;
};

TEST_F(SwipeTest, AFingerSwipeStartsMovesAndEndsWithItsDirection) {
    finger({800, 300}, {400, 310});
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front().what, 's');
    EXPECT_EQ(log.back(), (Heard{'e', SwipeDirection::Left}));
    EXPECT_EQ(last.start_position, (Vec2{800, 300}));
    EXPECT_EQ(last.position, (Vec2{400, 310}));
    EXPECT_FALSE(last.is_mouse);
    // Skips the first and last entries, checked above. Writing i + 1 on the left avoids the wrap
    // that size() - 1 has on an empty log.
    for (std::size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i].what, 'm');

    log.clear();
    finger({100, 100}, {110, 105});  // a tap, not a swipe
    EXPECT_TRUE(log.empty());
}

TEST_F(SwipeTest, AMouseDragIsASwipeToo) {
    input.feed_mouse_move({100, 300});
    input.feed_mouse_button(0, true);
    world.step();
    input.feed_mouse_move({400, 300});
    world.step();
    input.feed_mouse_button(0, false);
    world.step();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), (Heard{'e', SwipeDirection::Right}));
    EXPECT_TRUE(last.is_mouse);
}

TEST_F(SwipeTest, HandlersMayUnsubscribeWhileBeingCalled) {
    int calls = 0, other_calls = 0;
    int other = 0;
    // self and other are captured by reference because they get their values only after
    // subscribe() returns, which is before an event can fire. Dispatch must survive losing both
    // the handler now running and one still waiting its turn.
    int self = swipes.subscribe(SwipeEvent::End, [&](const Gesture&) {
        ++calls;
        swipes.unsubscribe(self);
        swipes.unsubscribe(other);
    });
    other = swipes.subscribe(SwipeEvent::End, [&](const Gesture&) { ++other_calls; });
    // The third is the fixture's own End handler.
    EXPECT_EQ(swipes.subscriber_count(SwipeEvent::End), 3);
    finger({100, 100}, {100, 400});
    finger({100, 100}, {100, 400});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other_calls, 0) << "removed before its turn came";
    EXPECT_EQ(swipes.subscriber_count(SwipeEvent::End), 1);
    EXPECT_EQ(log.back(), (Heard{'e', SwipeDirection::Up}));

    // Only the End handler goes. Start and Swipe still fill the log, so it is not empty but no
    // longer finishes with 'e'.
    swipes.unsubscribe(end_id);
    log.clear();
    finger({100, 400}, {100, 100});
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().what, 'e');
}

}  // namespace
}  // namespace sr
