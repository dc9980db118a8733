#pragma once
// The analytics SDK stand-in. Events are three strings; they are kept in memory (for tests
// and the headless summary) and, when a file is named (--events PATH), appended to it as one
// JSON object per line: {"t": <real seconds>, "frame": <frame>, "event", "parameter", "value"}.
// Events are logged on the main thread.
//
// The dependency check runs on a worker thread and completes with a status (0: available;
// --analytics-status N makes it report N). Its callback runs on that worker, as the real
// SDK's continuation would: it may read default_app() and log, and must hand anything else
// to the main thread with World::post. Workers are joined when the SDK goes away.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdk/BufferedLineWriter.h"
#include "platform/core/World.h"

namespace sr {

struct AnalyticsEvent {
    double t = 0;
    std::int64_t frame = 0;
    std::string event;
    std::string parameter;
    std::string value;
};

// The SDK's default application object.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

class AnalyticsSdk : public Service {
  public:
    static constexpr int kDependenciesAvailable = 0;
    using DependencyCallback = std::function<void(int status)>;

    AnalyticsSdk() = default;
    // Appends to `events_path` (created when missing). Throws std::runtime_error when it
    // cannot be opened for writing (a FIFO nobody reads is refused, never waited on).
    // Strings that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
    explicit AnalyticsSdk(const std::string& events_path);
    ~AnalyticsSdk() override;
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    void log_event(const std::string& event, const std::string& parameter,
                   const std::string& value);
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

    // What the next dependency checks report, and how long (real seconds) they take.
    void set_dependency_status(int status) { dependency_status_ = status; }
    void set_dependency_check_delay(double seconds) { check_delay_ = seconds; }
    void check_and_fix_dependencies_async(DependencyCallback on_done);
    // Null until a check has completed with status 0. Safe from any thread.
    const AnalyticsApp* default_app() const;
    // Blocks until every check started so far has completed (tests, shutdown).
    void wait_for_checks();

    // --analytics-status N: any whole number. Throws std::invalid_argument.
    static int parse_dependency_status(std::string_view text);

  private:
    std::vector<AnalyticsEvent> events_;
    BufferedLineWriter file_;

    std::atomic<int> dependency_status_{kDependenciesAvailable};
    std::atomic<double> check_delay_{0};
    std::atomic<bool> app_ready_{false};
    AnalyticsApp app_;
    std::mutex workers_mutex_;
    std::vector<std::thread> workers_;
};

}  // namespace sr
