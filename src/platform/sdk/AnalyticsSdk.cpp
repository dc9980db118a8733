#include "platform/sdk/AnalyticsSdk.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sr {

AnalyticsSdk::AnalyticsSdk(const std::string& events_path) {
    file_.open(events_path, std::ios::app);
    if (!file_) throw std::runtime_error("cannot write the events file " + events_path);
}

void AnalyticsSdk::log_event(const std::string& event, const std::string& parameter,
                             const std::string& value) {
    AnalyticsEvent e;
    if (World* w = World::current_or_null()) {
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
        file_ << line.dump() << '\n';
        file_.flush();  // a killed run still leaves every event it logged
    }
    events_.push_back(std::move(e));
}

}  // namespace sr
