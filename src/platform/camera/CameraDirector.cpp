/*
 * Drives the world's active camera brains from its own copied list, so changes to the registry
 * meanwhile cannot upset the loop.
 */
#include "platform/camera/CameraDirector.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/core/ContentFault.h"

namespace sr {

void CameraDirector::late_update() {
    auto* reg = world().service<CameraRegistry>();
    if (!reg) return;
    reg->brains(brains_);
    for (CameraBrain* b : brains_) guarded(b, "camera brain", [&] { b->drive(); });
}

}  // namespace sr
