// The log writer never holds up its caller: a reader that never reads costs dropped lines
// (counted, reported once), not a stalled frame, and every line that arrives is whole.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "platform/sdk/BufferedLineWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::string numbered_line(int i) {
    return "{\"n\":" + std::to_string(i) + ",\"pad\":\"" + std::string(80, 'x') + "\"}";
}

// Every line of `text` is one of numbered_line(), in increasing order; how many there are.
int whole_lines_in_order(const std::string& text) {
    int count = 0, last = -1;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "a torn last line";
        if (end == std::string::npos) break;
        std::string line = text.substr(at, end - at);
        int n = -1;
        EXPECT_EQ(std::sscanf(line.c_str(), "{\"n\":%d,", &n), 1) << line;
        EXPECT_EQ(line, numbered_line(n));
        EXPECT_GT(n, last);
        last = n;
        ++count;
        at = end + 1;
    }
    return count;
}

TEST(BufferedLineWriterTest, AFifoWhoseReaderNeverReadsCostsDroppedLinesNotTime) {
    test::TempDir dir;
    const std::string fifo = dir.file("events.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);  // the smallest pipe: it fills after a few lines

    test::LogCapture log;
    std::size_t dropped = 0;
    int written = 0;
    double worst_ms = 0;
    const int lines = 30000;  // about 2.7 MB, well past the queue
    auto opened = Clock::now();
    {
        BufferedLineWriter out(fifo, "events file");
        for (int i = 0; i < lines; ++i) {
            auto t0 = Clock::now();
            written += out.write_line(numbered_line(i)) ? 1 : 0;
            worst_ms = std::max(worst_ms, ms_since(t0));
        }
        dropped = out.dropped();
        EXPECT_GT(dropped, 0u);
        EXPECT_EQ(written + static_cast<int>(dropped), lines);
    }
    // A write held up by the writer's 20 ms wait in poll() would show it; the bound otherwise
    // only has to clear what a loaded machine adds to one call.
    EXPECT_LT(worst_ms, 15) << "a write waited for the reader";
    EXPECT_LT(ms_since(opened), 3000) << "closing waited for the reader";
    EXPECT_EQ(log.count("dropped"), 1);
    EXPECT_FALSE(log.contains(LogLevel::Error, "events.fifo"));

    std::string got;
    char buf[8192];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, n);
    ::close(reader);
    const int arrived = whole_lines_in_order(got);
    EXPECT_GT(arrived, 0);
    EXPECT_LT(arrived, written) << "the lines queued at close were given up";
}

TEST(BufferedLineWriterTest, AReaderThatKeepsUpGetsEveryLineInOrder) {
    test::TempDir dir;
    const std::string path = dir.file("ads.jsonl");
    std::ofstream(path) << numbered_line(0) << "\n";  // appended to, not replaced
    {
        BufferedLineWriter out(path, "ads log");
        for (int i = 1; i < 2000; ++i) ASSERT_TRUE(out.write_line(numbered_line(i)));
        EXPECT_TRUE(out.drain(5));
        EXPECT_EQ(out.dropped(), 0u);
    }
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(whole_lines_in_order(all), 2000);
}

TEST(BufferedLineWriterTest, WhatCannotBeOpenedIsRefusedAtOnce) {
    test::TempDir dir;
    const std::string fifo = dir.file("nobody.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto t0 = Clock::now();
    try {
        BufferedLineWriter out(fifo, "events file");
        FAIL() << "opened a FIFO nobody reads";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("a FIFO that no process reads"), std::string::npos);
    }
    EXPECT_LT(ms_since(t0), 1000);
    EXPECT_THROW(BufferedLineWriter(dir.path().string(), "ads log"), std::runtime_error);
    BufferedLineWriter closed;
    EXPECT_FALSE(closed.write_line("x"));
}

}  // namespace
}  // namespace sr
