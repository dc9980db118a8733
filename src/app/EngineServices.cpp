/*
 * Gives a world its engine services through service_or_add, so a service that is already there is
 * kept and a second call on the same world adds nothing.
 */
#include "app/EngineServices.h"

#include "platform/audio/AudioService.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/core/World.h"
#include "platform/device/Display.h"
#include "platform/device/UrlOpener.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/Input.h"
#include "platform/input/SwipeGestures.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/ToastBridge.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/UiSystem.h"

namespace sr {

// A caller that wants its own instance of one of these, or special constructor arguments for it,
// must add it before this call.
void add_engine_services(World& world) {
    world.service_or_add<Display>();
    world.service_or_add<Input>();
    world.service_or_add<DrivingAxes>();
    world.service_or_add<SwipeGestures>();
    world.service_or_add<CanvasRegistry>();
    world.service_or_add<UiSystem>();
    world.service_or_add<PhysicsWorld>();
    world.service_or_add<AudioService>();
    world.service_or_add<CameraRegistry>();
    world.service_or_add<CameraDirector>();
    world.service_or_add<UrlOpener>();
    world.service_or_add<ToastBridge>();
}

}  // namespace sr
