#include "platform/sdk/ToastBridge.h"

#include "platform/core/Log.h"

namespace sr {

void ToastBridge::show(const std::string& message, double seconds) {
    log_info("toast: ", message);
    current_ = Shown{message, seconds};
    history_.push_back(message);
    shown_frame_ = world_if_added() ? world_if_added()->time().frame_count : 0;
}

void ToastBridge::update() {
    if (!current_) return;
    World* w = world_if_added();
    // The frame that raised the toast does not count against it.
    if (!w || w->time().frame_count == shown_frame_) return;
    current_->remaining -= w->time().unscaled_delta_time;
    if (current_->remaining <= 0) current_.reset();
}

}  // namespace sr
