// A whole run whose --events and --ads-log are FIFOs that nobody empties plays at the speed
// of a run with plain files: lines are dropped and counted, the game never waits.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "state/Statics.h"
#include "support/LogCapture.h"
#include "support/RunApp.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::run;

double seconds_of(const std::vector<std::string>& args, int& code) {
    auto t0 = std::chrono::steady_clock::now();
    code = run(args);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(StalledLogRunTest, FifosThatAreNeverReadDoNotSlowTheGame) {
    test::TempDir dir;
    const std::string events = dir.file("events.fifo"), ads = dir.file("ads.fifo");
    ASSERT_EQ(mkfifo(events.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(ads.c_str(), 0600), 0);
    std::vector<int> readers;
    for (const std::string& f : {events, ads}) {
        int fd = ::open(f.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        fcntl(fd, F_SETPIPE_SZ, 4096);  // full after a few dozen lines
        readers.push_back(fd);
    }
    const std::vector<std::string> game = {"--headless", "--autoplay", "1,2", "--seed", "5",
                                           "--store", dir.file("a.db")};
    auto with = [&](std::vector<std::string> extra, const char* store) {
        std::vector<std::string> a = game;
        a.back() = dir.file(store);
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    int plain_code = -1, stalled_code = -1;
    const double plain = seconds_of(
        with({"--events", dir.file("e.jsonl"), "--ads-log", dir.file("a.jsonl")}, "a.db"),
        plain_code);
    test::LogCapture log;
    const double stalled =
        seconds_of(with({"--events", events, "--ads-log", ads}, "b.db"), stalled_code);
    for (int fd : readers) ::close(fd);

    EXPECT_EQ(plain_code, 0);
    EXPECT_EQ(stalled_code, 0);
    // Closing gives each stalled log half a second to take its last lines.
    EXPECT_LT(stalled, plain * 1.5 + 1.5) << "plain files " << plain << " s";
    // Two levels give about 40 ad lines, past the 4 KB pipe; the dozen events fit in it.
    EXPECT_EQ(log.count("of the ads log"), 1);
    EXPECT_FALSE(log.contains(LogLevel::Error, ".fifo"));
}

}  // namespace
}  // namespace sr
