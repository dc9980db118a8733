#pragma once
// The analytics SDK stand-in. Events are three strings; they are kept in memory (for tests
// and the headless summary) and, when a file is named (--events PATH), appended to it as one
// JSON object per line: {"t": <real seconds>, "frame": <frame>, "event", "parameter", "value"}.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace sr {

struct AnalyticsEvent {
    double t = 0;
    std::int64_t frame = 0;
    std::string event;
    std::string parameter;
    std::string value;
};

class AnalyticsSdk : public Service {
  public:
    AnalyticsSdk() = default;
    // Appends to `events_path` (created when missing). Throws std::runtime_error when it
    // cannot be opened for writing.
    explicit AnalyticsSdk(const std::string& events_path);

    void log_event(const std::string& event, const std::string& parameter,
                   const std::string& value);
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

  private:
    std::vector<AnalyticsEvent> events_;
    std::ofstream file_;
};

}  // namespace sr
