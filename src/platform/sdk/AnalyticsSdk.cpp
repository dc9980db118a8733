/*
 * Records events on the caller's thread and runs each dependency check on a worker thread of its
 * own. An event goes to the file, if one is open, and then to the in-memory list. A successful
 * check sets app_ready_, which makes default_app() return the app, and then runs its callback.
 * Thread handles sit in workers_ under workers_mutex_ until wait_for_checks() joins them.
 */
#include "platform/sdk/AnalyticsSdk.h"

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/Log.h"

namespace sr {

AnalyticsSdk::AnalyticsSdk(const std::string& events_path) : file_(events_path, "events file") {}

AnalyticsSdk::~AnalyticsSdk() {
    // Workers use `this`, so they must end before the members are destroyed.
    wait_for_checks();
}

void AnalyticsSdk::log_event(const std::string& event, const std::string& parameter,
                             const std::string& value) {
    AnalyticsEvent e;
    // Without a world the event keeps time 0 and frame 0.
    if (World* w = world_if_added()) {
        e.t = w->time().unscaled_time;
        e.frame = w->time().frame_count;
    }
    e.event = event;
    e.parameter = parameter;
    e.value = value;
    if (file_.is_open()) {
        nlohmann::json line = {{"t", e.t},
                               {"frame", e.frame},
                               {"event", e.event},
                               {"parameter", e.parameter},
                               {"value", e.value}};
        // Written at once, so a killed run still leaves every event it logged.
        file_.write_line(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    events_.push_back(std::move(e));
}

void AnalyticsSdk::check_and_fix_dependencies_async(DependencyCallback on_done) {
    // Read here and not in the worker, so later setter calls affect only later checks.
    const int status = dependency_status_.load();
    const double delay = check_delay_.load();
    std::lock_guard lock(workers_mutex_);
    workers_.emplace_back([this, status, delay, on_done = std::move(on_done)] {
        if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        // Set before the callback runs, so the callback can already use default_app(). Nothing
        // sets it back: a later check with another status leaves the app available.
        if (status == kDependenciesAvailable) app_ready_ = true;
        if (!on_done) return;
        // An exception that left the thread's function would end the process through
        // std::terminate.
        try {
            on_done(status);
        } catch (const std::exception& e) {
            log_error("the analytics dependency check's callback failed: ", e.what());
        } catch (...) {
            log_error("the analytics dependency check's callback failed");
        }
    });
}

const AnalyticsApp* AnalyticsSdk::default_app() const {
    return app_ready_ ? &app_ : nullptr;
}

void AnalyticsSdk::wait_for_checks() {
    // A callback may start another check; keep joining until none is left.
    for (;;) {
        std::vector<std::thread> done;
        {
            // The lock covers just the swap. Joining under it would deadlock with a callback that
            // starts another check, which needs the same mutex. Callbacks must not call this
            // method themselves, as a thread cannot join itself.
            std::lock_guard lock(workers_mutex_);
            done.swap(workers_);
        }
        if (done.empty()) return;
        for (auto& t : done) t.join();
    }
}

int AnalyticsSdk::parse_dependency_status(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "-3" is accepted; "+3", " 3" and "3x" are refused, as is a number too large for int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("the analytics status must be a whole number (got \"" +
                                    std::string(text) + "\")");
    return value;
}

}  // namespace sr
