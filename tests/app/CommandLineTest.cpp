/*
 * Runs the application in-process with made-up command lines and checks its exit codes: 0 for a
 * normal end, 2 for a refused command line, 3 when a store or event output cannot be opened.
 * Parsing is also tested alone, where -1 means the run may go on. Runs that get past parsing use a
 * store in a temporary folder, apart from one that names an impossible path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/World.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/store/KeyValueStore.h"
#include "support/TempDir.h"

namespace sr {
namespace {

// Builds an argv like the one main receives, with the program name first and a null pointer last
// that argc does not count. The pointers refer into args, so the name is inserted before they are
// taken and args is left alone until the call returns.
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
            // The thread cannot tell when the run is ready, so it keeps raising the signal until
            // the run has ended. The second look at done avoids raising one after a sleep during
            // which the run finished.
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (!done) std::raise(sig);
            }
        });
        // Far longer than a test could last, so it is the signal that ends the run.
        int code = run({"--headless", "--seconds", "100000", "--store", store});
        done = true;
        // Joined before the default action returns, since a late raise would then end the process.
        killer.join();
        std::signal(sig, SIG_DFL);
        EXPECT_EQ(code, 0) << sig;

        // The store is opened here after the run has let go of it. The folder is new for each
        // signal, so the single reminder must come from this run.
        World world;
        auto& kv = world.add_service<KeyValueStore>(store);
        LocalNotifications notifications(kv);
        auto pending = notifications.pending();
        ASSERT_EQ(pending.size(), 1u) << sig;
        EXPECT_EQ(pending[0].channel_id, "channel_id");
        EXPECT_EQ(pending[0].notification.repeat_interval_seconds, 24 * 60 * 60);
    }
}

// Prepares argv as run does but stops after parsing, so values can be checked without starting the
// game.
ParseResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "skyramp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLineTest, NumbersAreDecimalAndInRangeOrTheRunStops) {
    // Several of these, such as "inf", "0x10", "+1" and " 1", would pass through strtod. "1e999"
    // overflows a double, and 18446744073709551616 is 2^64, one more than a 64-bit seed can hold.
    const std::vector<std::vector<std::string>> refused = {
        {"--seconds", "inf"},  {"--seconds", "nan"},
        {"--seconds", "0x10"}, {"--seconds", "1e999"},
        {"--seconds", "+1"},   {"--seconds", " 1"},
        {"--seed", "0x10"},    {"--seed", "18446744073709551616"},
        {"--seed", "-1"},      {"--seed", "1e3"},
        {"--seed", ""},        {"--seconds", "."},
    };
    for (const auto& c : refused) EXPECT_EQ(parse(c).exit_code, 2) << c[0] << " " << c[1];

    ParseResult ok = parse({"--seconds", "2.5", "--seed", "18446744073709551615"});
    ASSERT_EQ(ok.exit_code, -1);
    EXPECT_EQ(ok.options.seconds, 2.5);
    EXPECT_EQ(ok.options.seed, 18446744073709551615ull);
    EXPECT_EQ(parse({"--seconds", "0"}).options.seconds, 0.0);
    EXPECT_EQ(parse({"--seconds", "1e1"}).options.seconds, 10.0);
    EXPECT_EQ(parse({"--seed", "0"}).options.seed, 0ull);
    // A conversion that guesses the base from the prefix would read this as 8.
    EXPECT_EQ(parse({"--seed", "010"}).options.seed, 10ull) << "decimal, not octal";
}

TEST(CommandLineTest, TheScreenshotFolderIsCheckedAtStart) {
    test::TempDir dir;
    // The temporary stream closes at the end of the statement, so a regular file exists before
    // parsing looks at the path.
    std::ofstream(dir.file("plain")) << "x";
    EXPECT_EQ(parse({"--screenshot-dir", dir.file("plain")}).exit_code, 2);
    EXPECT_EQ(parse({"--screenshot-dir", dir.file("plain/shots")}).exit_code, 2);
    // Neither "new" nor "shots" exists yet; parsing itself creates both levels.
    ParseResult made = parse({"--screenshot-dir", dir.file("new/shots")});
    EXPECT_EQ(made.exit_code, -1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("new/shots")));
}

TEST(CommandLineTest, AStoreThatCannotBeOpenedExitsThreeWithoutCrashing) {
    test::TempDir dir;
    // Directories cannot be created under /proc, even by root, so opening this store fails whoever
    // runs the test.
    EXPECT_EQ(run({"--headless", "--seconds", "0", "--store", "/proc/skyramp/prefs.db"}), 3);
}

TEST(CommandLineTest, ASecondRunOnTheSameStoreExitsThree) {
    test::TempDir dir;
    std::string store = dir.file("prefs.db");
    // Kept open during the run below, so the store is in use. The coins are read back to show that
    // the refused run left them alone.
    KeyValueStore first(store);
    first.set_int("Coins", 900);
    EXPECT_EQ(run({"--headless", "--seconds", "0", "--store", store}), 3);
    EXPECT_EQ(first.get_int("Coins", 0), 900);
}

TEST(CommandLineTest, AnEventsFifoWithoutAReaderExitsThreeAtOnce) {
    test::TempDir dir;
    std::string fifo = dir.file("events");
    // Opening a FIFO for writing normally blocks until a reader arrives. With none here, a plain
    // open would hang the test instead of giving exit code 3.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* option : {"--events", "--ads-log"})
        EXPECT_EQ(
            run({"--headless", "--seconds", "0", "--store", dir.file("prefs.db"), option, fifo}), 3)
            << option;
}

}  // namespace
}  // namespace sr
