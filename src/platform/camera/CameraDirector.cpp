/*
 * Each late update drives the registry's enabled brains one after another, each through guarded;
 * without a registry it does nothing.
 */
#include "platform/camera/CameraDirector.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/core/ContentFault.h"

namespace sr {

void CameraDirector::late_update() {
    auto* reg = world().service<CameraRegistry>();
    if (!reg) return;
    for (CameraBrain* b : reg->brains()) guarded(b, "camera brain", [&] { b->drive(); });
}

}  // namespace sr
