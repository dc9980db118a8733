/*
 * Forwards to the DeviceInfo of whichever world is current at the call.
 */
#include "platform/device/SystemInfo.h"

#include "platform/device/DeviceInfo.h"

namespace sr {

int SystemInfo::system_memory_mb() {
    return World::current().service_or_add<DeviceInfo>().system_memory_mb();
}

}  // namespace sr
