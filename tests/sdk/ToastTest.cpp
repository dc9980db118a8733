/*
 * Checks that a toast is logged and kept as the current message for about two seconds, counted in
 * real time so that a frozen game does not hold it. A newer toast takes the place of the current
 * one, and both stay in the bridge's history.
 */
#include <gtest/gtest.h>

#include "platform/sdk/Toast.h"
#include "platform/sdk/ToastBridge.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

TEST(ToastTest, AToastIsLoggedAndShownForAboutTwoRealSeconds) {
    World world;
    test::LogCapture log;
    Toast::showToast("No Video is Availble, Please Try Later.");
    EXPECT_TRUE(log.contains(LogLevel::Info, "No Video is Availble, Please Try Later."));
    auto* bridge = world.service<ToastBridge>();
    ASSERT_TRUE(bridge && bridge->current());
    EXPECT_EQ(bridge->current()->message, "No Video is Availble, Please Try Later.");
    world.time().time_scale = 0;  // counts down while the game is frozen
    world.run_for(1.9);
    ASSERT_TRUE(bridge->current());
    world.run_for(0.2);
    EXPECT_FALSE(bridge->current());
}

TEST(ToastTest, ANewToastReplacesTheOneOnScreen) {
    World world;
    Toast::showToast("first");
    world.run_for(1.5);
    Toast::showToast("second");
    // Three seconds after the first toast, the second is 1.5 seconds old and still up, so it got a
    // full duration of its own.
    world.run_for(1.5);
    auto* bridge = world.service<ToastBridge>();
    ASSERT_TRUE(bridge->current());
    EXPECT_EQ(bridge->current()->message, "second");
    EXPECT_EQ(bridge->history(), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace sr
