/*
 * Steps small worlds frame by frame and checks camera turning, touch drags, the shoulder rig,
 * street lights, a head that turns to a target and the coin-laying tool. The usual path is to
 * build the objects, step so that the components start, then feed input or change fields, step
 * again and read the transforms back. Input is one shared instance and mouse-move listeners are
 * registered through static functions, so a test that adds a listener by hand also has to remove
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actors/CamLight.h"
#include "actors/CamReposition.h"
#include "actors/CameraController.h"
#include "actors/CoinsGenerator.h"
#include "actors/InputManager.h"
#include "actors/LookAt.h"
#include "physics/PhysicsTestKit.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/device/Display.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"

namespace sr {
namespace {

TEST(CameraControllerTest, ADragTurnsWithMomentumThatDecaysByTheLerpRate) {
    World w;
    GameObject& cam = w.create_object("Cam");
    auto& c = cam.add_component<CameraController>();
    c._lerpRate = 0.1f;
    w.step();
    // The turn handed in is 10, and the frames apply 9, 8.1 and 7.29 degrees: each step keeps nine
    // tenths of the one before it.
    c.Rotate(10, 0);
    float last = 0;
    const float expected[] = {9, 8.1f, 7.29f};
    for (float step : expected) {
        w.step();
        const float yaw = cam.transform().euler_angles().y;
        EXPECT_NEAR(yaw - last, step, 1e-3);
        last = yaw;
    }
    // The steps form a geometric series with the sum 9 / (1 - 0.9) = 90; after 300 more frames
    // what is left is far below the tolerance.
    w.step(300);
    EXPECT_NEAR(cam.transform().euler_angles().y, 90, 0.01f);
}

TEST(CameraControllerTest, TheRollIsHeldBetweenZeroAndFortyFive) {
    struct Case {
        float pending_y;  // rolls by its negative
        float roll;
    } cases[] = {{-30, 30}, {-50, 45}, {5, 45} /* −5 is read as 355 */, {0, 0}};
    for (const Case& k : cases) {
        // A new world for each case keeps the roll of one case out of the next.
        World w;
        GameObject& cam = w.create_object("Cam");
        auto& c = cam.add_component<CameraController>();
        c._lerpRate = 0;  // the whole pending turn, every frame
        c._yYRotation = k.pending_y;
        w.step();
        EXPECT_NEAR(cam.transform().euler_angles().z, k.roll, 1e-3) << k.pending_y;
    }
}

TEST(InputManagerTest, OnlyAMovingFirstTouchRaisesMouseMoved) {
    World w;
    w.add_service<Display>(1000, 1000);
    Input& input = Input::instance();
    w.create_object("Input").add_component<InputManager>();
    int calls = 0;
    float last_x = 0, last_y = 0;
    // The callback writes to locals by reference, so it must be unsubscribed by this id before the
    // test returns.
    const int id = InputManager::subscribe_MouseMoved([&](float x, float y) {
        ++calls;
        last_x = x;
        last_y = y;
    });
    w.step(2);
    EXPECT_EQ(calls, 0) << "no touch";
    input.feed_touch(0, TouchPhase::Began, {100, 100});
    w.step();
    w.step();  // held still: stationary
    EXPECT_EQ(calls, 0) << "a touch that does not move";
    // From (100, 100) to (130, 80) the touch moves by (30, -20); the listener gets that difference
    // times the mouse sensitivity.
    input.feed_touch(0, TouchPhase::Moved, {130, 80});
    w.step();
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(last_x, 30 * input.mouse_sensitivity, 1e-4);
    EXPECT_NEAR(last_y, -20 * input.mouse_sensitivity, 1e-4);
    InputManager::unsubscribe_MouseMoved(id);
    // The touch does move again here, so a count that stays at 1 is due to the unsubscribe and not
    // to a still finger.
    input.feed_touch(0, TouchPhase::Moved, {160, 80});
    w.step();
    EXPECT_EQ(calls, 1);
}

TEST(InputManagerTest, ACameraHearsDragsUntilItIsDestroyed) {
    World w;
    w.add_service<Display>(1000, 1000);
    Input& input = Input::instance();
    w.create_object("Input").add_component<InputManager>();
    GameObject& cam = w.create_object("Cam");
    cam.add_component<CameraController>()._lerpRate = 0.5f;
    w.step(2);
    ASSERT_TRUE(InputManager::has_MouseMoved_subscribers());
    input.feed_touch(0, TouchPhase::Began, {100, 100});
    w.step();
    input.feed_touch(0, TouchPhase::Moved, {200, 100});
    // At a rate of 0.5 the frames turn by a half, a quarter, an eighth and so on of the drag,
    // which add up to the whole of it. Twenty frames leave about a millionth over.
    w.step(20);
    EXPECT_NEAR(cam.transform().euler_angles().y, 100 * input.mouse_sensitivity, 0.01f);
    // The listener list is static, so an entry left behind by a destroyed camera would be called
    // after the camera's end.
    w.destroy(cam);
    w.step();
    EXPECT_FALSE(InputManager::has_MouseMoved_subscribers());
}

TEST(CamRepositionTest, PinsTheDefaultsOfTheShoulderRigEveryFrame) {
    World w;
    GameObject& g = w.create_object("Rig");
    auto& rig = g.add_component<CameraRig>();
    auto& r = g.add_component<CamReposition>();
    r.Ydefault = 2;
    r.Zdefault = -5;
    // The aim values differ from the defaults, so a rig that took them by mistake would show 9
    // where 2 and -5 are expected.
    r.Yaim = 9;
    r.Zaim = 9;
    r.Sensitivity = 3;
    r.smoothness = 4;
    rig.cameraSettings.defaultZoomFOV = 55;
    w.step();
    EXPECT_TRUE(r.recall) << "the rig has no target";
    EXPECT_EQ(r.Cam_script.get(), &rig);
    // This is a reference to the live settings, so the checks after the second step read the new
    // values through it.
    const CameraRigSettings& s = rig.cameraSettings;
    for (Vec3 o : {s.camPositionOffsetLeft, s.camPositionOffsetRight}) {
        EXPECT_FLOAT_EQ(o.y, 2);
        EXPECT_FLOAT_EQ(o.z, -5);
    }
    EXPECT_FLOAT_EQ(s.camPositionOffsetLeft.x, -0.6f) << "x is the rig's own";
    EXPECT_EQ(rig.shoulder, Shoulder::Left);
    EXPECT_FLOAT_EQ(s.zoomFieldOfView, 55);
    EXPECT_FLOAT_EQ(s.rotationSpeed, 4);
    EXPECT_FLOAT_EQ(s.mouseXSensitivity, 3);
    EXPECT_FLOAT_EQ(s.mouseYSensitivity, 3);

    // With AssignSave off, a speed set by hand survives the frame, while the shoulder is still put
    // back to Left.
    r.AssignSave = false;
    rig.cameraSettings.rotationSpeed = 12;
    rig.shoulder = Shoulder::Right;
    w.step();
    EXPECT_FLOAT_EQ(s.rotationSpeed, 12);
    EXPECT_EQ(rig.shoulder, Shoulder::Left);
}

TEST(CamLightTest, StreetLightsAreOnWithinTheDistanceAndOthersAreLeftAlone) {
    World w;
    const int street = Layers::name_to_layer("StreetLight");
    // A negative number means that no layer has this name, and the street lights could not be told
    // from the sun.
    ASSERT_GE(street, 0);
    auto light = [&](const char* name, Vec3 at, int layer) -> Light& {
        GameObject& g = w.create_object(name);
        g.transform().set_position(at);
        g.set_layer(layer);
        return g.add_component<Light>();
    };
    // Exactly 250 away still counts as within the distance; 250.1 does not.
    Light& at_limit = light("AtLimit", {250, 0, 0}, street);
    Light& beyond = light("Beyond", {0, 0, 250.1f}, street);
    // Far beyond the limit but on another layer, so it shows that distance alone switches nothing
    // off.
    Light& sun = light("Sun", {0, 5000, 0}, Layers::kDefault);
    GameObject& cam = w.create_object("Camera");
    cam.add_component<CamLight>();
    w.step(2);
    EXPECT_TRUE(at_limit.enabled());
    EXPECT_FALSE(beyond.enabled());
    EXPECT_TRUE(sun.enabled());
    // One unit along z brings the second light to 249.1 and takes the first just past the limit,
    // so both must change in the same frame.
    cam.transform().set_position({0, 0, 1});
    w.step();
    EXPECT_TRUE(beyond.enabled());
    EXPECT_FALSE(at_limit.enabled()) << "now 250.002 away";
}

TEST(LookAtTest, TurnsAboutTheVerticalOnlyAndIgnoresAnIndexPastTheTargets) {
    World w;
    GameObject& g = w.create_object("Head");
    g.transform().set_position({0, 0, 0});
    auto& look = g.add_component<LookAt>();
    GameObject& t = w.create_object("Target");
    t.transform().set_position({10, 50, 10});
    look.target = {t};
    // There is one target, so index 1 is just past the end and the head keeps its rotation.
    look.i = 1;
    w.step();
    EXPECT_EQ(g.transform().rotation(), Quat::identity());
    // Seen from the origin the target is 10 to the right and 10 ahead, a yaw of 45 degrees. Its
    // height of 50 would show up as pitch if it were not ignored.
    look.i = 0;
    w.step();
    const Vec3 e = g.transform().euler_angles();
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 1e-3);
}

// A ground box, a main camera, a coin template under an inactive parent and the tool at (3, 5,
// 10), set for a grid of 3 by 2. The pointers lead into the world held here and are valid as long
// as this struct lives.
struct CoinTool {
    World w;
    CoinsGenerator* tool = nullptr;
    GameObject* container = nullptr;
    GameObject* cam = nullptr;
    CoinTool() {
        w.add_service<Display>(1000, 1000);
        World::BuildScope scope(w);
        cam = &w.create_object("MainCamera");
        cam->set_tag("MainCamera");
        cam->add_component<Camera>();
        GameObject& templates = w.create_object("Templates");
        templates.set_active(false);
        GameObject& coin = w.create_object("Coin", &templates.transform());
        // Centred at -0.5 and 1 high, the box has its upper face at height 0, which is the ground
        // the coins drop to.
        GameObject& track = test::box(w, "Track", {3, -0.5f, 0}, {10, 1, 100});
        container = &w.create_object("Coins");
        GameObject& g = w.create_object("Dragged");
        g.transform().set_position({3, 5, 10});
        tool = &g.add_component<CoinsGenerator>();
        tool->Coin = coin;
        tool->Track = track;
        tool->CoinsContainer = *container;
        tool->NoOfCoinsToGenerateOnX = 3;
        tool->NoOfCoinsToGenerateOnY = 2;
        tool->GapOnX = 2;
        tool->GaponY = 1;
        tool->CoinRotation = {0, 0, 90};
    }
};

TEST(CoinsGeneratorTest, AGridStartsTwoAheadAndKRemovesIt) {
    CoinTool t;
    t.tool->InAir = true;
    t.w.step(2);
    t.tool->lay_coins();
    ASSERT_EQ(t.tool->CoinsToDelete.size(), 6u);
    ASSERT_EQ(t.container->transform().child_count(), 6);
    int k = 0;
    // The list runs along z first and then up: 12, 14, 16 at height 5, then the same at height 6.
    // The first coin lies 2 ahead of the tool's z of 10.
    for (float y : {5.0f, 6.0f})
        for (float z : {12.0f, 14.0f, 16.0f}) {
            const GameObject& c = *t.tool->CoinsToDelete[static_cast<std::size_t>(k++)];
            EXPECT_NEAR(distance(c.transform().position(), {3, y, z}), 0, 1e-4);
            EXPECT_NEAR(c.transform().euler_angles().z, 90, 1e-3);
        }
    Input::instance().feed_key(Key::K, true);
    t.w.step();
    Input::instance().feed_key(Key::K, false);
    t.w.step();
    EXPECT_TRUE(t.tool->CoinsToDelete.empty());
    EXPECT_EQ(t.container->transform().child_count(), 0);
}

TEST(CoinsGeneratorTest, CoinsDropToTheGroundUnlessInAirAndANewGridKeepsTheOld) {
    CoinTool t;
    t.tool->OffsetFromGround = 0.5f;
    t.w.step(2);
    t.tool->lay_coins();
    // The ground is at 0, so the offset alone gives the height of 0.5.
    for (const Ref<GameObject>& c : t.tool->CoinsToDelete)
        EXPECT_NEAR(c->transform().position().y, 0.5f, 1e-3);
    // The second call replaces the six list entries but leaves the earlier coins in the container:
    // 6 + 6 = 12 children.
    t.tool->lay_coins();
    EXPECT_EQ(t.tool->CoinsToDelete.size(), 6u);
    EXPECT_EQ(t.container->transform().child_count(), 12);
}

TEST(CoinsGeneratorTest, KeysFlyTheCameraAndADragFollowsTheTrack) {
    CoinTool t;
    t.tool->CameraSpeed = 6;
    t.tool->LockYPosition = true;
    t.tool->YLockoffset = 2;
    t.w.step(2);
    Input::instance().feed_key(Key::D, true);
    Input::instance().feed_key(Key::E, true);
    t.w.run_for(1);
    Input::instance().feed_key(Key::D, false);
    Input::instance().feed_key(Key::E, false);
    t.w.step();
    const Vec3 moved = t.cam->transform().position();
    // A speed of 6 held for one second gives 6 on both axes. A frame of 1/60 s is worth 0.1, so
    // the tolerance allows for one frame more or less.
    EXPECT_NEAR(moved.z, 6, 0.15f);
    EXPECT_NEAR(moved.x, 6, 0.15f);
    // The press has to come before the drag, and the mouse does not move in between.
    t.tool->on_mouse_down();
    t.tool->on_mouse_drag();
    const Vec3 p = t.tool->transform().position();
    EXPECT_FLOAT_EQ(p.x, 3) << "on the track's line";
    // The lock starts from the track's own position at -0.5, not from its upper face at 0, which
    // gives 1.5.
    EXPECT_FLOAT_EQ(p.y, -0.5f + 2) << "locked to the track's height";
    EXPECT_NEAR(p.z, 10, 1e-3) << "a still mouse leaves it where it was";
}

}  // namespace
}  // namespace sr
