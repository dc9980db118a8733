// The --events and --ads-log files: never a hang at open, never a torn line, one report of a
// write error, and event strings that are not UTF-8 cannot end the game.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "state/Analytics.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

// Runs `fn` in a child process; false when it does not finish within `seconds` (it is then
// killed) or returns false.
bool in_child_within(double seconds, const std::function<bool()>& fn) {
    // The work runs in a child because a blocked open could not be interrupted from inside the
    // test itself.
    pid_t pid = fork();
    // _exit skips exit handlers and the flushing of buffers copied from the parent, which would
    // otherwise run in both processes.
    if (pid == 0) _exit(fn() ? 0 : 1);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so this polls about every 10 ms.
    // After a kill, the blocking wait reaps the child.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Opener = std::function<void(const std::string&)>;
const std::pair<const char*, Opener> kLogs[] = {
    {"events", [](const std::string& p) { AnalyticsSdk sdk(p); }},
    {"ads log", [](const std::string& p) { AdMediation ads(AdSettings{}, p); }},
};

TEST(EventLogTest, AFifoWithNoReaderIsRefusedAtOnce) {
    for (auto& [name, open] : kLogs) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        std::string path = dir.file("pipe");
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        // Opening a FIFO for writing normally blocks until a reader arrives, hence the time limit.
        // Only a runtime_error that names the path passes. `open = open` makes a copy because a
        // structured binding cannot be captured implicitly before C++20.
        EXPECT_TRUE(in_child_within(5.0, [&, open = open] {
            try {
                open(path);
            } catch (const std::runtime_error& e) {
                return std::string(e.what()).find(path) != std::string::npos;
            }
            return false;
        }));
    }
}

TEST(EventLogTest, AWriteErrorIsReportedOnce) {
    test::LogCapture log;
    {
        World world;
        auto& sdk = world.add_service<AnalyticsSdk>("/dev/full");
        for (int i = 0; i < 3; ++i) sdk.log_event("LevelProgression", "Started", "Level1");
        EXPECT_EQ(sdk.events().size(), 3u) << "still kept in memory";
    }  // the log's writer has finished with the file
    EXPECT_EQ(log.count("cannot write the events file /dev/full"), 1);
}

TEST(EventLogTest, ALineIsNeverTorn) {
    // A file size limit cuts a write short, as a full disk does.
    test::TempDir dir;
    std::string path = dir.file("events.jsonl");
    EXPECT_TRUE(in_child_within(10.0, [&] {
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 300 bytes and is set in the child, so the test process keeps its own.
        rlimit limit{300, 300};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        AnalyticsSdk sdk(path);
        // The event name and value alone take 18 characters, so twenty lines need more than 360
        // bytes and must hit the limit.
        for (int i = 0; i < 20; ++i) sdk.log_event("MainMenuEvents", "ButtonClick", "Play");
        return true;
    }));
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must stop here on an empty file, because back() on an empty string is undefined.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), '\n') << "the last line is whole";
    std::ifstream lines(path);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n)
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    EXPECT_GT(n, 0);
}

TEST(EventLogTest, InvalidUtf8InAnEventIsReplacedNotFatal) {
    test::TempDir dir;
    std::string path = dir.file("events.jsonl");
    {
        World world;
        world.add_service<AnalyticsSdk>(path);
        // The byte ff never occurs in UTF-8, and c3 opens a two-byte sequence that ends here too
        // early.
        EXPECT_NO_THROW(Analytics::LogEvent("Name\xff", "Param", std::string("v\xc3")));
    }
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    auto j = nlohmann::json::parse(line);
    // The bytes ef bf bd are U+FFFD, the replacement character; one stands in for each bad byte.
    EXPECT_EQ(j["event"], "Name\xef\xbf\xbd");
    EXPECT_EQ(j["value"], "v\xef\xbf\xbd");
}

}  // namespace
}  // namespace sr
