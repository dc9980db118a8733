#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "platform/core/World.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/store/KeyValueStore.h"
#include "support/TempDir.h"

namespace sr {
namespace {

int run(std::vector<std::string> args) {
    args.insert(args.begin(), "skyramp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return run_app(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLineTest, HeadlessRunForSomeSecondsExitsZero) {
    test::TempDir dir;
    EXPECT_EQ(run({"--headless", "--seconds", "0.5", "--store", dir.file("prefs.db")}), 0);
}

TEST(CommandLineTest, BadCommandLinesExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-option"}, {"--seconds", "soon"}, {"--seconds", "-3"},
        {"--seed", "x"},      {"stray-argument"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c), 2) << c[0];
}

// SIGTERM and Ctrl-C end a headless run as a quit: the game hears application pause first
// and the daily reminder is in the store afterwards.
TEST(CommandLineTest, ASignalEndsTheRunWithAnApplicationPauseThatSchedulesTheReminder) {
    for (int sig : {SIGTERM, SIGINT}) {
        test::TempDir dir;
        const std::string store = dir.file("prefs.db");
        // Signals raised before the run has its own handler land here and are ignored.
        std::signal(sig, [](int) {});
        std::atomic<bool> done{false};
        std::thread killer([&] {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (!done) std::raise(sig);
            }
        });
        int code = run({"--headless", "--seconds", "100000", "--store", store});
        done = true;
        killer.join();
        std::signal(sig, SIG_DFL);
        EXPECT_EQ(code, 0) << sig;

        World world;
        auto& kv = world.add_service<KeyValueStore>(store);
        LocalNotifications notifications(kv);
        auto pending = notifications.pending();
        ASSERT_EQ(pending.size(), 1u) << sig;
        EXPECT_EQ(pending[0].channel_id, "channel_id");
        EXPECT_EQ(pending[0].notification.repeat_interval_seconds, 24 * 60 * 60);
    }
}

TEST(CommandLineTest, AStoreThatCannotBeOpenedExitsThreeWithoutCrashing) {
    test::TempDir dir;
    EXPECT_EQ(run({"--headless", "--seconds", "0", "--store", "/proc/skyramp/prefs.db"}), 3);
}

}  // namespace
}  // namespace sr
