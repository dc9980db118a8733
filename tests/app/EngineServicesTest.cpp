/*
 * Registers the engine services on an empty world and checks that they exist before any frame has
 * run. Their order values must put input before swipe gestures, gestures before the UI, and
 * physics before the camera.
 */
#include <gtest/gtest.h>

#include "app/EngineServices.h"
#include "platform/audio/AudioService.h"
#include "platform/camera/CameraDirector.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SwipeGestures.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"

namespace sr {
namespace {

TEST(EngineServicesTest, TheSystemsAreInPlaceBeforeTheFirstFrameInTheirOrder) {
    World world;
    add_engine_services(world);
    add_engine_services(world);  // a second call adds nothing (and does not throw)
    // These are assertions because the order checks below dereference the same pointers.
    ASSERT_NE(world.service<Input>(), nullptr);
    ASSERT_NE(world.service<SwipeGestures>(), nullptr);
    ASSERT_NE(world.service<UiSystem>(), nullptr);
    ASSERT_NE(world.service<PhysicsWorld>(), nullptr);
    ASSERT_NE(world.service<AudioService>(), nullptr);
    ASSERT_NE(world.service<CameraDirector>(), nullptr);
    EXPECT_LT(world.service<Input>()->order(), world.service<SwipeGestures>()->order());
    EXPECT_LT(world.service<SwipeGestures>()->order(), world.service<UiSystem>()->order());
    EXPECT_LT(world.service<PhysicsWorld>()->order(), world.service<CameraDirector>()->order());
    // A few frames with no scene objects show that the services can run without content.
    world.step(3);
}

}  // namespace
}  // namespace sr
