#include "platform/sdk/BufferedLineWriter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "platform/core/Log.h"

namespace sr {

namespace {
double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

BufferedLineWriter::BufferedLineWriter(const std::string& path, std::string what)
    : path_(path), what_(std::move(what)) {
    // Non-blocking: a FIFO without a reader fails at once (ENXIO) instead of hanging, and a
    // full pipe later makes the writer wait in poll(), where closing can still stop it.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        std::string why = err == ENXIO ? "it is a FIFO that no process reads" : std::strerror(err);
        throw std::runtime_error("cannot write the " + what_ + " " + path + ": " + why);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error("cannot write the " + what_ + " " + path + ": not a file");
    }
    regular_ = S_ISREG(st.st_mode);
    // A reader that goes away must give a write error, not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    fd_ = fd;
    thread_ = std::thread([this] { run(); });
}

BufferedLineWriter::~BufferedLineWriter() {
    if (fd_ < 0) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        give_up_at_ = now_seconds() + kCloseSeconds;
    }
    wake_.notify_all();
    thread_.join();
    ::close(fd_);
    if (dropped_ > 0 && !failed_)
        log_warning("dropped ", dropped_, " line(s) of the ", what_, " ", path_,
                    ": its reader did not keep up");
}

bool BufferedLineWriter::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

std::size_t BufferedLineWriter::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

bool BufferedLineWriter::write_line(std::string_view line) {
    if (fd_ < 0) return false;
    {
        std::lock_guard lock(mutex_);
        if (failed_ || stopping_ || queued_bytes_ + line.size() + 1 > kQueueBytes) {
            ++dropped_;
            return false;
        }
        std::string text(line);
        text += '\n';
        queued_bytes_ += text.size();
        queue_.push_back(std::move(text));
    }
    wake_.notify_one();
    return true;
}

bool BufferedLineWriter::drain(double seconds) {
    if (fd_ < 0) return true;
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [&] { return (queue_.empty() && !writing_) || failed_; }) &&
           !failed_;
}

void BufferedLineWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping with nothing left
        std::string text = std::move(queue_.front());
        queue_.pop_front();
        queued_bytes_ -= text.size();
        writing_ = true;
        lock.unlock();
        const bool ok = write_all(text);
        lock.lock();
        writing_ = false;
        if (!ok && !failed_) {
            // Given up at close: this line and the rest count as dropped.
            dropped_ += 1 + queue_.size();
            queue_.clear();
            queued_bytes_ = 0;
        }
        if (failed_) {
            dropped_ += queue_.size();
            queue_.clear();
            queued_bytes_ = 0;
        }
        if (queue_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

// False when the line could not be written: a write error (reported), or closing gave up.
bool BufferedLineWriter::write_all(const std::string& text) {
    // Where this line starts, to take back a part-written line (a full disk, a size limit).
    const off_t start = regular_ ? ::lseek(fd_, 0, SEEK_END) : -1;
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            {
                std::lock_guard lock(mutex_);
                // A line up to PIPE_BUF goes into a pipe whole or not at all; a longer one
                // may be half in already, and gets a little longer to finish.
                const double now = now_seconds();
                if (stopping_ && (done == 0 ? now >= give_up_at_
                                            : now >= give_up_at_ + kCloseSeconds))
                    return false;
            }
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 20);
            continue;
        }
        const int err = n < 0 ? errno : EIO;
        if (done > 0 && start >= 0 && ::ftruncate(fd_, start) != 0) {
            // Nothing more can be done about the partial line; the error below says so.
        }
        std::lock_guard lock(mutex_);
        fail(err);
        return false;
    }
    return true;
}

void BufferedLineWriter::fail(int err) {
    if (failed_) return;
    failed_ = true;
    log_error("cannot write the ", what_, " ", path_, ": ", std::strerror(err),
              "; no more lines are written to it");
}

}  // namespace sr
