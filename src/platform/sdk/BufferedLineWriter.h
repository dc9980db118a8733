#pragma once
// An append-only log of one line per entry (--events, --ads-log) that never holds up the
// game: write_line() only queues the line, and a writer thread of its own writes it out.
// The queue is bounded (kQueueBytes); while a reader is too slow (a FIFO nobody empties) new
// lines are dropped, and how many is reported once, when the log closes. A line reaches the
// file whole or not at all.
//
// Opening never blocks either: a FIFO that no process reads is refused. The first write
// error is reported once; later lines are then dropped.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace sr {

class BufferedLineWriter {
  public:
    static constexpr std::size_t kQueueBytes = 1 << 20;
    // How long closing waits for queued lines to reach a reader before it gives them up.
    static constexpr double kCloseSeconds = 0.5;

    BufferedLineWriter() = default;
    // Appends to `path` (created when missing). Throws std::runtime_error naming `what` and
    // the path when it cannot be opened for writing.
    BufferedLineWriter(const std::string& path, std::string what);
    ~BufferedLineWriter();
    BufferedLineWriter(const BufferedLineWriter&) = delete;
    BufferedLineWriter& operator=(const BufferedLineWriter&) = delete;

    bool is_open() const { return fd_ >= 0; }
    bool failed() const;
    // `line` without its newline. False when it was dropped (the queue is full, or writing
    // has failed). Never waits for the file.
    bool write_line(std::string_view line);
    // Waits up to `seconds` until every queued line is written; true when they all were.
    bool drain(double seconds);
    // Lines dropped so far.
    std::size_t dropped() const;

  private:
    void run();
    bool write_all(const std::string& text);
    void fail(int err);

    int fd_ = -1;
    bool regular_ = false;
    std::string path_;
    std::string what_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::string> queue_;
    std::size_t queued_bytes_ = 0;
    bool writing_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::size_t dropped_ = 0;
    double give_up_at_ = 0;  // steady-clock seconds; set when closing
    std::thread thread_;
};

}  // namespace sr
