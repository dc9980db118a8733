/*
 * Hands the three strings of an event unchanged to the analytics service of the current world,
 * looked up afresh on each call.
 */
#include "state/Analytics.h"

#include "platform/core/World.h"
#include "platform/sdk/AnalyticsSdk.h"

namespace sr {

void Analytics::LogEvent(const std::string& eventName, const std::string& parameterName,
                         const std::string& parameterValue) {
    World::current().service_or_add<AnalyticsSdk>().log_event(eventName, parameterName,
                                                              parameterValue);
}

}  // namespace sr
