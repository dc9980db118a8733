/*
 * Adds a sink to the log on construction and removes it on destruction; in between, each line it
 * receives is copied into a list that the other methods search. One mutex guards the list, so a
 * line may arrive from another thread while a test reads.
 */
#pragma once
// Collects log lines while alive, for assertions on what the game logged.

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace sr::test {

class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture() {
        // The sink holds `this`, so the object must stay where it is; deleting the copy
        // constructor also rules out moving.
        id_ = Log::add_sink([this](LogLevel l, std::string_view m) {
            std::lock_guard lock(mutex_);
            lines_.push_back({l, std::string(m)});
        });
    }
    ~LogCapture() { Log::remove_sink(id_); }
    LogCapture(const LogCapture&) = delete;

    bool contains(LogLevel level, std::string_view part) const {
        std::lock_guard lock(mutex_);
        for (auto& l : lines_)
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    bool contains(std::string_view part) const {
        std::lock_guard lock(mutex_);
        for (auto& l : lines_)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts lines, not occurrences: a line with `part` in it twice adds one.
    int count(std::string_view part) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& l : lines_)
            if (l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    // Returns a copy, which the caller can walk without the lock.
    std::vector<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int id_ = 0;
};

}  // namespace sr::test
