#pragma once
// An append-only log file of one JSON object per line (--events, --ads-log). Opening never
// blocks: a FIFO that no process reads is refused. A line is written whole or not at all, and
// the first write error is reported once; later lines are then dropped.

#include <string>
#include <string_view>

namespace sr {

class JsonLinesFile {
  public:
    JsonLinesFile() = default;
    // Appends to `path` (created when missing). Throws std::runtime_error naming `what` and
    // the path when it cannot be opened for writing.
    JsonLinesFile(const std::string& path, std::string what);
    ~JsonLinesFile();
    JsonLinesFile(JsonLinesFile&& o) noexcept;
    JsonLinesFile& operator=(JsonLinesFile&& o) noexcept;
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    bool is_open() const { return fd_ >= 0; }
    bool failed() const { return failed_; }
    // `line` without its newline. False when it was not written.
    bool write_line(std::string_view line);

  private:
    void fail(int err);

    int fd_ = -1;
    bool regular_ = false;
    bool failed_ = false;
    std::string path_;
    std::string what_;
    std::string buffer_;
};

}  // namespace sr
