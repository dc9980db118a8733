/*
 * Covers the path from virtual cameras to the picture. CameraBrain picks a live VirtualCamera, by
 * state animator or by priority, and moves the object holding the real Camera to it, blending or
 * shaking on the way. Camera then maps between screen and world points inside its viewport and
 * decides which layers it draws. The follow camera and the shoulder rig at the end move their own
 * objects without a brain. Changes take effect when the world is stepped, so tests set things up,
 * step and then compare positions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/ContentFault.h"
#include "platform/core/World.h"
#include "platform/device/Display.h"
#include "platform/input/Input.h"
#include "state/GameLayers.h"

namespace sr {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    // The target stays at the origin unless a test moves it, so a virtual camera's offset is also
    // its expected position. A blend time of 0 makes switches immediate.
    CameraTest() {
        target = &world.create_object("Vehicle");
        main_obj = &world.create_object("CameraMain");
        main_obj->set_tag("MainCamera");
        camera = &main_obj->add_component<Camera>();
        brain = &main_obj->add_component<CameraBrain>();
        brain->default_blend = 0;
    }
    // Makes a virtual camera that follows and looks at the target. Without damping it sits exactly
    // at its offset after a step, which allows the tight tolerances below.
    VirtualCamera& vcam(const std::string& name, int priority, Vec3 offset) {
        auto& v = world.create_object(name).add_component<VirtualCamera>();
        v.priority = priority;
        v.follow = &target->transform();
        v.look_at = &target->transform();
        v.follow_offset = offset;
        v.position_damping = 0;
        return v;
    }
    Vec3 cam_pos() const { return main_obj->transform().position(); }

    World world;
    GameObject* target = nullptr;
    GameObject* main_obj = nullptr;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

// Being the main camera takes the tag, an enabled component and an active object. Losing any of
// these gives null, even while another camera is there.
TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    auto& other = world.create_object("ShowCam").add_component<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    camera->set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";
    camera->set_enabled(true);
    main_obj->set_active(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main_obj->set_active(true);
    // Camera::all() is sorted by depth, lowest first, so -1 puts this camera ahead of the main one
    // although it was made later.
    other.depth = -1;
    ASSERT_EQ(Camera::all().size(), 2u);
    EXPECT_EQ(Camera::all().front(), &other);
}

TEST_F(CameraTest, BrainPutsTheCameraOnTheLiveVirtualCameraByPriority) {
    VirtualCamera& chase = vcam("CarVirtualCamera", 10, {0, 2, -6});
    VirtualCamera& side = vcam("sideposeCamera", 5, {6, 1, 0});
    world.step();
    EXPECT_EQ(brain->live_camera(), &chase);
    EXPECT_NEAR(distance(cam_pos(), {0, 2, -6}), 0, 1e-4f);
    Vec3 fwd = main_obj->transform().forward();
    // From {0, 2, -6} the direction to the target's origin has z = 6 / sqrt(40), about 0.95, so
    // the check asks for 0.9 and not 1.
    EXPECT_GT(fwd.z, 0.9f) << "aimed at the look-at target";

    chase.game_object().set_active(false);
    world.step();
    EXPECT_EQ(brain->live_camera(), &side);
    EXPECT_NEAR(distance(cam_pos(), {6, 1, 0}), 0, 1e-4f);

    // Of equal priorities the newest enabled wins.
    VirtualCamera& back = vcam("CameraBACK", 5, {0, 2, 6});
    world.step();
    EXPECT_EQ(brain->live_camera(), &back);

    // A disabled brain leaves the camera where it is.
    brain->set_enabled(false);
    // The target moves away to show that the camera no longer follows: it must still be at the
    // last offset, {0, 2, 6}.
    target->transform().set_position({50, 0, 0});
    world.step(3);
    EXPECT_NEAR(distance(cam_pos(), {0, 2, 6}), 0, 1e-4f);
    (void)side;
}

// Moves its object in late_update, as a rig or another camera script may.
struct LateMover : Component {
    void late_update() override { transform().translate({1, 0, 0}, Space::World); }
};

// The target moves one unit in x per frame during late_update. The camera has to be placed after
// that, or it would trail by one unit.
TEST_F(CameraTest, TheCameraSeesWhereItsTargetEndedUpThisFrame) {
    vcam("CarVirtualCamera", 10, {0, 2, -6});
    target->add_component<LateMover>();  // ticked after the brain was made
    world.step(3);
    EXPECT_NEAR(distance(cam_pos(), target->transform().position() + Vec3{0, 2, -6}), 0, 1e-4f);
}

TEST_F(CameraTest, TheStateAnimatorPicksTheLiveCameraOverPriorities) {
    VirtualCamera& chase = vcam("CarVirtualCamera", 10, {0, 2, -6});
    VirtualCamera& depth = vcam("cameradepth", 1, {0, 20, -20});
    auto& state = world.create_object("GameManagerRoot").add_component<Animator>();
    state.add_parameter("depth");
    // A state refers to its virtual camera by object name. While the animator is enabled, this
    // choice beats priority: "cameradepth" goes live with 1 against 10.
    state.add_state("stop", 1).camera = "CarVirtualCamera";
    state.add_state("far", 1).camera = "cameradepth";
    state.add_transition({"", "far", {{"depth", true}}, 0});
    state.add_transition({"", "stop", {{"depth", false}}, 0});
    brain->state_animator = &state;
    world.step();
    EXPECT_EQ(brain->live_camera(), &chase);

    state.set_bool("depth", true);
    // Two steps leave room for the animator to change state before the brain picks.
    world.step(2);
    EXPECT_EQ(brain->live_camera(), &depth);

    depth.set_enabled(false);  // a camera switched off cannot be live: priorities decide
    world.step();
    EXPECT_EQ(brain->live_camera(), &chase);
    depth.set_enabled(true);
    // The depth camera is enabled again, but without a running animator priority 10 wins over 1.
    state.set_enabled(false);
    world.step();
    EXPECT_EQ(brain->live_camera(), &chase);
}

TEST_F(CameraTest, ASwitchBlendsOverTheBlendTime) {
    VirtualCamera& a = vcam("a", 10, {0, 0, -10});
    world.step();
    // Set after the first step, so that the first camera is taken up at once and just the switch
    // to b is blended.
    brain->default_blend = 1;
    VirtualCamera& b = vcam("b", 20, {10, 0, -10});
    world.run_for(0.5);
    EXPECT_TRUE(brain->is_blending());
    // The blend runs from x = 0 to x = 10, so halfway is 5. The tolerance covers the frame at
    // which the run stops.
    EXPECT_NEAR(cam_pos().x, 5, 0.5f) << "eased: halfway at half time";
    // Brings the total to 1.05 s, just past the 1 s blend.
    world.run_for(0.55);
    EXPECT_FALSE(brain->is_blending());
    EXPECT_NEAR(cam_pos().x, 10, 1e-4f);
    (void)a;
    (void)b;
}

// How far a noisy chase camera swings off its steady aim over 3 s (largest angle), and how
// often the swing turns round. Each run starts from the same point of the wobble.
struct Shake {
    // Largest angle between the camera's real rotation and the steady aim.
    float worst = 0;
    // Number of times that angle went from growing to shrinking or back.
    int turns = 0;
};
// Builds its own world for each call, so runs with different gains can be compared with one
// another.
Shake shake(float amplitude_gain, float frequency_gain) {
    World world;
    GameObject& target = world.create_object("Vehicle");
    GameObject& main = world.create_object("CameraMain");
    main.add_component<Camera>();
    main.add_component<CameraBrain>();
    auto& cam = world.create_object("CarVirtualCamera").add_component<VirtualCamera>();
    cam.follow = &target.transform();
    cam.look_at = &target.transform();
    auto& noise = cam.game_object().add_component<CameraNoise>();
    noise.amplitude_gain = amplitude_gain;
    noise.frequency_gain = frequency_gain;
    Shake out;
    float last = 0, last_delta = 0;
    for (int i = 0; i < 180; ++i) {
        world.step();
        // The steady aim is worked out from the virtual camera's position, while the rotation is
        // read from the main camera, where the shake shows.
        Vec3 aim = target.transform().position() + cam.look_at_offset - cam.transform().position();
        float off = angle_between(main.transform().rotation(), Quat::look_rotation(aim));
        out.worst = std::max(out.worst, off);
        float d = off - last;
        // The first change is measured from the starting 0 and not from a real frame, so turns are
        // counted from the third frame on, when both changes compared are real.
        if (i > 1 && (d > 0) != (last_delta > 0)) ++out.turns;
        last_delta = d;
        last = off;
    }
    return out;
}

TEST_F(CameraTest, NoiseGainsReallyShakeTheView) {
    // Each run changes one gain against the base run. The frequency check asks for more than twice
    // the turns at gain 3, which leaves slack for turns cut off at the ends.
    Shake still = shake(0, 1), base = shake(1, 1), strong = shake(2, 1), fast = shake(1, 3);
    EXPECT_LT(still.worst, 1e-3f);
    EXPECT_GT(base.worst, 0.1f);
    EXPECT_NEAR(strong.worst / base.worst, 2, 0.05f) << "amplitude gain 2 swings twice as far";
    EXPECT_GT(fast.turns, base.turns * 2) << "frequency gain 3 wobbles faster";

    VirtualCamera& cam = vcam("CarVirtualCamera", 10, {0, 2, -6});
    auto& noise = cam.game_object().add_component<CameraNoise>();
    // require_noise() finds the noise on the same object. Where there is none, noise() gives null
    // and require_noise() throws ContentFault.
    EXPECT_EQ(&cam.require_noise(), &noise);
    auto& bare = vcam("cameraHight", 1, {0, 10, 0});
    EXPECT_EQ(bare.noise(), nullptr);
    EXPECT_THROW(bare.require_noise(), ContentFault);
}

TEST_F(CameraTest, ScreenPointsAndWorldPointsAtADepth) {
    world.service_or_add<Display>().set_actual_size(1280, 720);
    main_obj->transform().set_position({1, 2, 3});
    camera->field_of_view = 90;
    // The z of a screen point is its depth in front of the camera: the middle of the view at depth
    // 10, seen from {1, 2, 3}, is {1, 2, 13}.
    Vec3 centre = camera->screen_to_world_point({640, 360, 10});
    EXPECT_NEAR(distance(centre, {1, 2, 13}), 0, 1e-4f);
    // At 90 degrees the top edge at depth 10 is 10 units up.
    Vec3 top = camera->screen_to_world_point({640, 720, 10});
    // Half of 90 degrees has a tangent of 1, so the edge is 10 above the camera's height of 2.
    // Screen y grows upwards.
    EXPECT_NEAR(top.y, 12, 1e-3f);
    Vec3 p{4, -1, 20};
    Vec3 s = camera->world_to_screen_point(p);
    // world_to_screen_point also returns the depth in z, so its result can be passed straight
    // back.
    EXPECT_NEAR(distance(camera->screen_to_world_point(s), p), 0, 1e-3f);
    ScreenRay ray = camera->screen_point_to_ray({640, 360});
    EXPECT_NEAR(ray.direction.z, 1, 1e-5f);
}

TEST_F(CameraTest, TheRadarInsetDrawsItsLayerInACornerOverTheMainView) {
    world.service_or_add<Display>().set_actual_size(1280, 720);
    auto& radar = world.create_object("RadarCamera").add_component<Camera>();
    radar.viewport = {0.75f, 0.7f, 0.25f, 0.3f};  // top-right corner
    radar.clear_flags = CameraClearFlags::DepthOnly;
    // The mask holds a single layer, so the inset draws nothing else, while the main camera starts
    // with every layer on.
    radar.culling_mask = Layers::mask({GameLayers::kRadar});
    radar.depth = 1;
    radar.target_texture = "";
    EXPECT_TRUE(radar.draws_layer(GameLayers::kRadar));
    EXPECT_FALSE(radar.draws_layer(GameLayers::kInvisible));
    EXPECT_FALSE(radar.draws_layer(Layers::kDefault));
    EXPECT_TRUE(camera->draws_layer(GameLayers::kInvisible)) << "the main camera draws everything";
    camera->set_layer_drawn(GameLayers::kInvisible, false);
    camera->set_layer_drawn(GameLayers::kRadar, false);
    EXPECT_FALSE(camera->draws_layer(GameLayers::kRadar));
    EXPECT_TRUE(camera->draws_layer(Layers::kDefault));
    camera->set_layer_drawn(GameLayers::kRadar, true);
    EXPECT_TRUE(camera->draws_layer(GameLayers::kRadar));
    // For a layer number out of range, asking answers false but changing it is a fault.
    for (int bad : {-1, 32, 40}) {
        EXPECT_FALSE(camera->draws_layer(bad)) << bad;
        EXPECT_THROW(camera->set_layer_drawn(bad, true), ContentFault) << bad;
    }
    EXPECT_EQ(Camera::all().back(), &radar) << "drawn after the main view";
    EXPECT_EQ(camera->clear_flags, CameraClearFlags::Skybox);

    // Compares with a tolerance because fractions such as 0.7 and 0.3 are not exact in a float.
    auto near = [](ViewportRect a, ViewportRect b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f &&
               std::fabs(a.width - b.width) < 1e-3f && std::fabs(a.height - b.height) < 1e-3f;
    };
    // Of 1280 by 720, the viewport is x = 0.75 * 1280 = 960, y = 0.7 * 720 = 504, width 320 and
    // height 216. The aspect comes from this rectangle and not from the whole window.
    EXPECT_TRUE(near(radar.pixel_rect(), {960, 504, 320, 216}));
    EXPECT_NEAR(radar.aspect(), 320.0f / 216, 1e-5f);
    // Screen points are mapped through the inset: its centre looks straight ahead.
    ScreenRay ray = radar.screen_point_to_ray({1120, 612});
    EXPECT_NEAR(ray.direction.z, 1, 1e-5f);
    Vec3 p{3, 1, 20};
    Vec3 s = radar.world_to_screen_point(p);
    // Screen points count from the window's corner and not the inset's, so x lies beyond 960.
    EXPECT_GT(s.x, 960);
    EXPECT_NEAR(distance(radar.screen_to_world_point(s), p), 0, 1e-3f);

    // A viewport past the edges is cut to the view; an empty one has no size.
    radar.viewport = {0.9f, -0.5f, 0.5f, 1};
    // From 0.9 there is 0.1 of the width left, 128 pixels. The height runs from -0.5 to 0.5, of
    // which the part from 0 to 0.5 remains, 360 pixels.
    EXPECT_TRUE(near(radar.pixel_rect(), {1152, 0, 128, 360}));
    // Starts beyond the right edge, so no width is left. The aspect then falls back to 1, and
    // point mapping must stay finite instead of dividing by zero.
    radar.viewport = {1.2f, 0, 0.3f, 1};
    EXPECT_FLOAT_EQ(radar.pixel_size().x, 0);
    EXPECT_FLOAT_EQ(radar.aspect(), 1);
    EXPECT_TRUE(std::isfinite(radar.screen_to_world_point({5, 5, 10}).x));
}

TEST_F(CameraTest, AutoFollowStopsWhenItsTargetIsCleared) {
    GameObject& rig = world.create_object("MCamera");
    auto& follow = rig.add_component<AutoFollowCamera>();
    follow.set_target(&target->transform());
    target->transform().set_position({0, 0, 100});
    world.run_for(1);
    float z = rig.transform().position().z;
    EXPECT_GT(z, 50);
    // A null target leaves the rig exactly where it was, with no drift back and no glide onwards.
    follow.set_target(nullptr);
    world.run_for(1);
    EXPECT_FLOAT_EQ(rig.transform().position().z, z);
}

TEST_F(CameraTest, ShoulderRigFollowsItsSettings) {
    auto& input = world.add_service<Input>();
    GameObject& rig_obj = world.create_object("Rig");
    auto& rig_cam = world.create_object("RigCamera", &rig_obj.transform()).add_component<Camera>();
    auto& rig = rig_obj.add_component<CameraRig>();
    rig.target = &target->transform();
    // With both speeds at 0 the rig and its zoom reach their goal in a single step. The aim of 0,
    // 0 and a target at the origin make the rig's position equal to the shoulder offset.
    rig.cameraSettings.rotationSpeed = 0;
    rig.cameraSettings.zoomSpeed = 0;
    rig.set_aim(0, 0);
    world.step();
    // The shoulder has not been set yet, so this also checks that it starts on the right.
    EXPECT_NEAR(distance(rig_obj.transform().position(), rig.cameraSettings.camPositionOffsetRight),
                0, 1e-4f);
    rig.shoulder = Shoulder::Left;
    world.step();
    EXPECT_NEAR(distance(rig_obj.transform().position(), rig.cameraSettings.camPositionOffsetLeft),
                0, 1e-4f);

    rig.zoom = true;
    world.step();
    EXPECT_FLOAT_EQ(rig_cam.field_of_view, rig.cameraSettings.zoomFieldOfView);
    rig.cameraSettings.zoomFieldOfView = rig.cameraSettings.defaultZoomFOV;  // as the game pins it
    world.step();
    EXPECT_FLOAT_EQ(rig_cam.field_of_view, rig.cameraSettings.defaultZoomFOV);

    // A drag turns it: 100 pixels is 10 units of "Mouse X", times the sensitivity.
    rig.cameraSettings.mouseXSensitivity = 2;
    // Gives the mouse a starting position, so that the next move is a plain 100 pixels.
    input.feed_mouse_move({100, 100});
    world.step();
    input.feed_mouse_move({200, 100});
    world.step();
    EXPECT_FLOAT_EQ(rig.yaw(), 0) << "a free mouse does not spin the view";
    input.feed_mouse_button(0, true);
    world.step();
    input.feed_mouse_move({300, 100});
    world.step();
    // The button is down for this move of 100 pixels: 10 units times a sensitivity of 2 turn the
    // view by 20 degrees.
    EXPECT_NEAR(rig.yaw(), 20, 1e-4f);
}

}  // namespace
}  // namespace sr
