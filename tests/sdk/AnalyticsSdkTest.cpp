/*
 * Exercises the asynchronous dependency check from request to result: the callback runs on a
 * worker thread with the configured status, and the default app becomes available for status 0 but
 * not for 2 or -7. Results travel back through atomics, and wait_for_checks must return before the
 * test reads them. Destroying the world with checks still pending is covered too, as is turning
 * option text into a status.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/sdk/AnalyticsSdk.h"

namespace sr {
namespace {

struct Outcome {
    // Starts at -1, which no case configures, so a callback that did not run cannot pass for a
    // result.
    std::atomic<int> status{-1};
    std::atomic<bool> on_worker{false};
    std::atomic<bool> app_seen{false};
};

TEST(AnalyticsSdkTest, TheDependencyCheckCompletesOnAWorkerWithItsStatus) {
    struct Case {
        int configured;
        bool app_available;
    };
    for (Case c : {Case{0, true}, Case{2, false}, Case{-7, false}}) {
        World world;
        auto& sdk = world.add_service<AnalyticsSdk>();
        sdk.set_dependency_status(c.configured);
        Outcome out;
        const auto main_thread = std::this_thread::get_id();
        // A plain bool is enough here: it is written by posted work during world.step and read
        // afterwards on the same thread.
        bool posted_ran_on_main = false;
        sdk.check_and_fix_dependencies_async([&](int status) {
            out.on_worker = std::this_thread::get_id() != main_thread;
            out.app_seen = sdk.default_app() != nullptr;
            out.status = status;
            world.post([&] { posted_ran_on_main = std::this_thread::get_id() == main_thread; });
        });
        sdk.wait_for_checks();
        EXPECT_EQ(out.status, c.configured);
        EXPECT_TRUE(out.on_worker) << "the callback runs where the check ran";
        EXPECT_EQ(out.app_seen, c.app_available) << c.configured;
        EXPECT_EQ(sdk.default_app() != nullptr, c.app_available);
        world.step(1);
        EXPECT_TRUE(posted_ran_on_main) << "work posted from the callback runs in the frame";
    }
}

TEST(AnalyticsSdkTest, NoAppBeforeTheCheckAndPendingChecksFinishAtShutdown) {
    // Declared outside the block because the delayed callback writes to it while the world is
    // being destroyed.
    Outcome out;
    {
        World world;
        auto& sdk = world.add_service<AnalyticsSdk>();
        EXPECT_EQ(sdk.default_app(), nullptr);
        // The delay of 0.05 keeps both checks pending when the block ends, so destruction has to
        // finish them.
        sdk.set_dependency_check_delay(0.05);
        sdk.check_and_fix_dependencies_async([&](int status) { out.status = status; });
        // The check may throw in its callback without taking the game down.
        sdk.check_and_fix_dependencies_async([](int) { throw std::runtime_error("boom"); });
    }
    EXPECT_EQ(out.status, 0);
}

TEST(AnalyticsSdkTest, ParsesTheStatusOption) {
    EXPECT_EQ(AnalyticsSdk::parse_dependency_status("0"), 0);
    EXPECT_EQ(AnalyticsSdk::parse_dependency_status("3"), 3);
    EXPECT_EQ(AnalyticsSdk::parse_dependency_status("-1"), -1);
    for (const char* bad : {"", "x", "1.5", "3 ", "99999999999"})
        EXPECT_THROW(AnalyticsSdk::parse_dependency_status(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace sr
