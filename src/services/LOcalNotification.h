#pragma once
// Keeps one daily return reminder scheduled: on every application pause and resume it
// clears the application's notifications and schedules one that fires a day later and then
// every 24 hours. Once per run; a later copy loses its component (its object is still kept
// across loads).

#include <string>

#include "platform/core/Component.h"
#include "state/Statics.h"

namespace sr {

class LOcalNotification : public Component {
  public:
    static inline Ref<LOcalNotification>& instanceNotification =
        statics().notification.instanceNotification;

    std::string title = "notification title";
    std::string content = "notification content";

    void awake() override;
    void on_application_pause(bool paused) override;
};

}  // namespace sr
