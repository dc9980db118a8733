#include "platform/core/JsonLinesFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"

namespace sr {

JsonLinesFile::JsonLinesFile(const std::string& path, std::string what)
    : path_(path), what_(std::move(what)) {
    // Non-blocking open: a FIFO without a reader fails at once (ENXIO) instead of hanging.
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
    // Writes block as usual once open (a reader that is slow, not absent).
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // A reader that goes away must give a write error, not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    fd_ = fd;
}

JsonLinesFile::~JsonLinesFile() {
    if (fd_ >= 0) ::close(fd_);
}

JsonLinesFile::JsonLinesFile(JsonLinesFile&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      regular_(o.regular_),
      failed_(o.failed_),
      path_(std::move(o.path_)),
      what_(std::move(o.what_)) {}

JsonLinesFile& JsonLinesFile::operator=(JsonLinesFile&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
        regular_ = o.regular_;
        failed_ = o.failed_;
        path_ = std::move(o.path_);
        what_ = std::move(o.what_);
    }
    return *this;
}

void JsonLinesFile::fail(int err) {
    if (failed_) return;
    failed_ = true;
    log_error("cannot write the ", what_, " ", path_, ": ", std::strerror(err),
              "; no more lines are written to it");
}

bool JsonLinesFile::write_line(std::string_view line) {
    if (fd_ < 0 || failed_) return false;
    buffer_.assign(line);
    buffer_ += '\n';
    // Where this line starts, to take back a part-written line (a full disk, a size limit).
    off_t start = regular_ ? ::lseek(fd_, 0, SEEK_END) : -1;
    std::size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        int err = n < 0 ? errno : EIO;
        if (done > 0 && start >= 0 && ::ftruncate(fd_, start) != 0) {
            // Nothing more can be done about the partial line; the error below says so.
        }
        fail(err);
        return false;
    }
    return true;
}

}  // namespace sr
