/*
 * Hands the message to the current world's ToastBridge with its default duration.
 */
#include "platform/sdk/Toast.h"

#include "platform/sdk/ToastBridge.h"

namespace sr {

void Toast::showToast(const std::string& message) {
    World::current().service_or_add<ToastBridge>().show(message);
}

}  // namespace sr
