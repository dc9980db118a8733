#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkySettings.h"
#include "render/OffscreenWindow.h"

namespace sr {
namespace {

using test::pixel;

int brightness(test::Pixel p) {
    return (p.r + p.g + p.b) / 3;
}

// A white mesh at the origin, a camera 10 m away looking at it over black, and the sun
// shining the way the camera looks: a face turned to the camera is fully lit, a face turned
// away only by the ambient light.
struct Stage {
    World world;
    RenderSystem* window = nullptr;
    std::string why;

    bool open(int view_samples = -1) {
        window = test::open_offscreen(
            world, why,
            WindowSettings{.width = 160, .height = 120, .view_samples = view_samples});
        return window != nullptr;
    }
    MeshRenderer& mesh(MeshShape shape, Vec3 size) {
        GameObject& g = world.create_object("Thing");
        auto& m = g.add_component<MeshRenderer>();
        m.shape = shape;
        m.size = size;
        return m;
    }
    void camera(Vec3 at, Quat rot) {
        GameObject& cam = world.create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.transform().set_position(at);
        cam.transform().set_rotation(rot);
        auto& c = cam.add_component<Camera>();
        c.clear_flags = CameraClearFlags::SolidColor;
        c.background = {0, 0, 0, 1};
        GameObject& sun = world.create_object("Sun");
        sun.transform().set_rotation(rot);
        sun.add_component<Light>().type = LightType::Directional;
    }
    test::Pixel centre() {
        world.step(2);
        FrameImage img;
        if (!window->grab_frame(img)) return {0, 0, 0, 0};
        return pixel(img, img.width / 2, img.height / 2);
    }
};

// Back faces are culled: from every side the face towards the camera must be the one drawn
// (a wrong winding shows the unlit inside, or nothing), mirrored meshes included.
TEST(SceneRendererTest, TheFaceTowardsTheCameraIsDrawnFromEverySide) {
    const struct View {
        const char* name;
        Vec3 at;
        Quat rot;
    } above{"above", {0, 10, 0}, Quat::euler(90, 0, 0)},
        below{"below", {0, -10, 0}, Quat::euler(-90, 0, 0)},
        side{"side", {10, 0, 0}, Quat::euler(0, -90, 0)},
        front{"front", {0, 0, -10}, Quat::euler(0, 0, 0)};
    const struct {
        MeshShape shape;
        const char* name;
        View view;
        bool mirrored;
        int at_least;  // brightness at the centre
    } cases[] = {
        {MeshShape::Box, "box", above, false, 200},
        {MeshShape::Box, "box", below, false, 200},
        {MeshShape::Box, "box", side, false, 200},
        {MeshShape::Box, "box", side, true, 200},
        {MeshShape::Box, "box", above, true, 200},
        {MeshShape::Wedge, "wedge", above, false, 200},
        {MeshShape::Wedge, "wedge", below, false, 200},
        {MeshShape::Wedge, "wedge", side, false, 200},
        {MeshShape::Wedge, "wedge", front, true, 200},
        {MeshShape::Cylinder, "cylinder", above, false, 200},
        {MeshShape::Cylinder, "cylinder", side, false, 200},
        {MeshShape::Cylinder, "cylinder", side, true, 200},
        {MeshShape::Sphere, "sphere", side, false, 200},
        {MeshShape::Sphere, "sphere", below, true, 200},
        {MeshShape::Plane, "plane", above, false, 200},
        // Open: seen from below it still shows, lit by the ambient light only.
        {MeshShape::Plane, "plane", below, false, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + c.view.name +
                     (c.mirrored ? ", mirrored" : ""));
        Stage stage;
        if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
        stage.mesh(c.shape, {c.mirrored ? -4.0f : 4.0f, 4, 4});
        stage.camera(c.view.at, c.view.rot);
        stage.world.step(2);
        FrameImage img;
        ASSERT_TRUE(stage.window->grab_frame(img));
        // The brightest pixel next to the middle: a wedge seen from the side has its slanted
        // edge right through the middle, half covered there.
        int best = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                best = std::max(best,
                                brightness(pixel(img, img.width / 2 + dx, img.height / 2 + dy)));
        EXPECT_GE(best, c.at_least);
    }
}

TEST(SceneRendererTest, FromInsideAClosedMeshItsInnerFacesShow) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere}) {
        SCOPED_TRACE(static_cast<int>(shape));
        Stage stage;
        if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
        stage.mesh(shape, {30, 30, 30}).material.color = {0.2f, 0.9f, 0.2f, 1};
        stage.camera({0, 0, 0}, Quat::euler(0, 0, 0));
        test::Pixel p = stage.centre();
        EXPECT_GT(p.g, 40) << "the wall in front, not the black background";
        EXPECT_GT(p.g, p.r + 20);
    }
}

// Opaque meshes are drawn near first; a marking lying flat on a surface must still show over
// it, whichever is nearer or first in the scene, and far away too (where the depth buffer
// barely tells the two apart).
TEST(SceneRendererTest, AMarkingPlaneOnASurfaceShowsOverIt) {
    const struct {
        const char* name;
        bool marking_first;
        float size;  // of the marking; the road is twice as wide
        Vec3 camera;
        float pitch;
    } cases[] = {
        {"surface first, near", false, 4, {0, 10, 0}, 90},
        {"marking first, near", true, 4, {0, 10, 0}, 90},
        {"surface first, far", false, 60, {0, 120, -400}, 16.7f},
        {"marking first, far", true, 60, {0, 120, -400}, 16.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
        auto road = [&] {
            MeshRenderer& m = stage.mesh(MeshShape::Box, {c.size * 2, 2, c.size * 2});
            m.offset = {0, -1, 0};  // top face at y = 0
            m.material.color = {0.2f, 0.2f, 0.2f, 1};
        };
        auto marking = [&] {
            stage.mesh(MeshShape::Plane, {c.size, 1, c.size}).material.color = {1, 1, 1, 1};
        };
        if (c.marking_first) {
            marking();
            road();
        } else {
            road();
            marking();
        }
        stage.camera(c.camera, Quat::euler(c.pitch, 0, 0));
        stage.world.step(2);
        FrameImage img;
        ASSERT_TRUE(stage.window->grab_frame(img));
        int lit = 0, all = 0;
        for (int y = img.height / 2 - 1; y <= img.height / 2 + 1; ++y)
            for (int x = img.width / 2 - 4; x <= img.width / 2 + 4; ++x, ++all)
                if (brightness(pixel(img, x, y)) >= 120) ++lit;  // the road: under 60
        EXPECT_EQ(lit, all) << "the marking's middle, all of it";
    }
}

// Every kind of material has its own compiled shader: each must build and draw, with and
// without shadows and point lights.
TEST(SceneRendererTest, EveryMaterialKindIsDrawn) {
    const char* patterns[] = {"",         "stripes", "checker", "road",
                              "grid",     "chevrons", "grass",  "anything else"};
    for (RenderQuality q : {RenderQuality::High, RenderQuality::Low})
        for (bool lamp : {false, true}) {
            SCOPED_TRACE(std::string(q == RenderQuality::High ? "high" : "low") +
                         (lamp ? ", a point light" : ""));
            Stage stage;
            if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
            stage.window->set_quality_source([q] { return q; });
            int n = 0;
            for (const char* p : patterns)
                for (bool unlit : {false, true}) {
                    MeshRenderer& m = stage.mesh(MeshShape::Box, {0.5f, 0.5f, 0.5f});
                    m.game_object().transform().set_position({-3.0f + 0.5f * n++, 0, 0});
                    m.material.texture = p;
                    m.material.unlit = unlit;
                }
            if (lamp) {
                GameObject& g = stage.world.create_object("Lamp");
                g.transform().set_position({0, 2, -2});
                Light& l = g.add_component<Light>();
                l.type = LightType::Point;
                l.range = 10;
            }
            stage.camera({0, 0, -10}, Quat::euler(0, 0, 0));
            stage.world.step(2);
            EXPECT_EQ(stage.window->last_stats().meshes, n);
        }
}

// Neighbours of one shape and material kind go to the GPU together: each still shows its
// own colour, texture placement and place, and one that moves is drawn where it went.
TEST(SceneRendererTest, MeshesDrawnTogetherEachShowTheirOwnColourAndPlace) {
    Stage stage;
    if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
    stage.camera({0, 0, -10}, Quat::euler(0, 0, 0));
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    const float xs[] = {-4.5f, -1.5f, 1.5f, 4.5f};
    MeshRenderer* boxes[4];
    for (int i = 0; i < 4; ++i) {
        boxes[i] = &stage.mesh(MeshShape::Box, {2, 2, 2});
        boxes[i]->game_object().transform().set_position({xs[i], 0, 0});
        boxes[i]->material.color = colours[i];
        boxes[i]->material.unlit = true;
    }
    // Screen column of a point on the boxes' front faces (1 m nearer than their centres).
    auto column = [](float x) {
        const float half_width = std::tan(30 * kDeg2Rad) * 9 * 160.0f / 120.0f;
        return static_cast<int>(std::lround(80 + x / half_width * 80));
    };
    auto frame = [&] {
        stage.world.step(2);
        FrameImage img;
        EXPECT_TRUE(stage.window->grab_frame(img));
        return img;
    };
    FrameImage img = frame();
    EXPECT_EQ(stage.window->last_stats().meshes, 4);
    EXPECT_EQ(stage.window->last_stats().draw_calls, 1) << "one draw for the four";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const test::Pixel p = pixel(img, column(xs[i]), 60);
        EXPECT_EQ(p.r, static_cast<int>(colours[i].r * 255));
        EXPECT_EQ(p.g, static_cast<int>(colours[i].g * 255));
        EXPECT_EQ(p.b, static_cast<int>(colours[i].b * 255));
    }
    // The first goes up out of the row; the gap it leaves shows the background.
    boxes[0]->game_object().transform().set_position({xs[0], 3, 0});
    img = frame();
    EXPECT_EQ(brightness(pixel(img, column(xs[0]), 60)), 0) << "nothing left where it was";
    const test::Pixel up = pixel(img, column(xs[0]), 60 + 30);
    EXPECT_EQ(up.r, 255);
    EXPECT_EQ(up.g + up.b, 0) << "red where it went";
    EXPECT_EQ(pixel(img, column(xs[1]), 60).g, 255) << "the others stay";

    // Striped boxes drawn together keep their own texture offsets: half a stripe apart,
    // the bright and dark bands swap places between them.
    for (int i = 0; i < 4; ++i) {
        boxes[i]->game_object().transform().set_position({xs[i], 0, 0});
        boxes[i]->material.color = {1, 1, 1, 1};
        boxes[i]->material.texture = "stripes";
        boxes[i]->material.texture_offset = {i % 2 ? 0.125f : 0.0f, 0};
    }
    img = frame();
    EXPECT_EQ(stage.window->last_stats().draw_calls, 1);
    auto band = [&](int i, int dx) { return brightness(pixel(img, column(xs[i]) + dx, 60)); };
    int swapped = 0, kept = 0;
    for (int dx = -7; dx <= 7; ++dx) {
        swapped += band(0, dx) != band(1, dx);
        kept += band(0, dx) == band(2, dx) && band(1, dx) == band(3, dx);
    }
    EXPECT_GT(swapped, 8) << "the offset boxes show the other bands";
    EXPECT_EQ(kept, 15) << "boxes with the same offset look the same";
}

// The sky fills every pixel nothing else covers, from the horizon colour straight ahead
// to the zenith colour overhead and the ground haze below, whichever way the camera rolls.
TEST(SceneRendererTest, TheSkyFillsTheViewWithItsGradient) {
    for (float roll : {0.0f, 30.0f}) {
        SCOPED_TRACE(roll);
        Stage stage;
        if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
        SkySettings& sky = stage.world.service_or_add<SkySettings>();
        sky.set_sky({0, 0, 1, 1}, {1, 1, 1, 1});
        sky.ground = {1, 0, 0, 1};
        GameObject& cam = stage.world.create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.transform().set_rotation(Quat::euler(0, 0, roll));
        auto& c = cam.add_component<Camera>();
        c.clear_flags = CameraClearFlags::Skybox;
        c.field_of_view = 120;  // up to 60 degrees above and below the horizon
        stage.world.step(2);
        FrameImage img;
        ASSERT_TRUE(stage.window->grab_frame(img));
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                test::Pixel p = pixel(img, x, y);
                ASSERT_GT(p.r + p.g + p.b, 120) << "a hole in the sky at " << x << "," << y;
            }
        test::Pixel mid = pixel(img, img.width / 2, img.height / 2);
        EXPECT_GT(mid.r, 235) << "the horizon, straight ahead";
        EXPECT_GT(mid.b, 235);
        test::Pixel top = pixel(img, img.width / 2, img.height - 1),
                    bottom = pixel(img, img.width / 2, 0);
        EXPECT_GT(top.b, 200);
        EXPECT_LT(top.r, 40) << "the zenith colour overhead";
        EXPECT_GT(bottom.r, 200);
        EXPECT_LT(bottom.b, 40) << "the ground haze below";
    }
}

// Fog fades what lies beyond its start into the horizon colour, and only that: a floor
// whose middle is nearer than the start but whose far end lies beyond it is tinted there
// and keeps its colour near the camera; a block past the fog's end is all fog.
TEST(SceneRendererTest, FogTintsWhatLiesBeyondItsStartOnly) {
    Stage stage;
    if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
    SkySettings& sky = stage.world.service_or_add<SkySettings>();
    sky.horizon = {1, 0, 0, 1};
    sky.fog_start = 20;
    sky.fog_end = 40;
    stage.camera({0, 0, 0}, Quat::identity());
    MeshRenderer& floor = stage.mesh(MeshShape::Box, {4, 0.2f, 24});  // z from 2 to 26
    floor.game_object().transform().set_position({0, -2, 14});
    floor.material.unlit = true;
    MeshRenderer& far = stage.mesh(MeshShape::Box, {30, 10, 1});
    far.game_object().transform().set_position({0, 6, 60});
    far.material.unlit = true;
    stage.world.step(2);
    FrameImage img;
    ASSERT_TRUE(stage.window->grab_frame(img));
    const int cx = img.width / 2;
    // The floor's far edge: the highest floor pixel below the middle of the picture.
    int edge = -1;
    for (int y = img.height / 2; y >= 0 && edge < 0; --y)
        if (pixel(img, cx, y).r > 100) edge = y;
    ASSERT_GE(edge, 0) << "the floor is drawn";
    test::Pixel distant = pixel(img, cx, edge), near = pixel(img, cx, 5);
    EXPECT_GT(distant.r, 240);
    EXPECT_LT(distant.g, 225) << "the floor's far end is in the fog";
    EXPECT_GT(near.g, 245) << "the floor near the camera is not";
    test::Pixel block = pixel(img, cx, img.height / 2 + 10);
    EXPECT_GT(block.r, 240);
    EXPECT_LT(block.g, 10) << "past the fog's end only the fog shows";
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// Point lights light only the meshes their range reaches, each mesh by at most three (the
// most overlapping): two dark boxes side by side, seen from the front with no sun; the lamps
// stand in front of the left one only, nearest its middle first.
TEST(SceneRendererTest, PointLightsLightOnlyWhatTheirRangeReaches) {
    const int lamp_counts[] = {0, 1, 2, 3, 7};
    const float heights[] = {0, 0.4f, -0.4f, 0.8f, -0.8f, 1.2f, -1.2f};
    int lit[5] = {};
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(std::to_string(lamp_counts[n]) + " lamps");
        Stage stage;
        if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
        GameObject& cam = stage.world.create_object("Main Camera");
        cam.transform().set_position({0, 0, -10});
        auto& camera = cam.add_component<Camera>();
        camera.clear_flags = CameraClearFlags::SolidColor;
        camera.background = {0, 0, 0, 1};
        stage.world.service_or_add<SkySettings>().ambient = {0.1f, 0.1f, 0.1f, 1};
        GameObject& night = stage.world.create_object("Sun");
        auto& sun = night.add_component<Light>();
        sun.type = LightType::Directional;
        sun.intensity = 0;
        for (float x : {-3.0f, 3.0f}) {
            MeshRenderer& m = stage.mesh(MeshShape::Box, {2.5f, 2.5f, 1});
            m.game_object().transform().set_position({x, 0, 0});
        }
        for (int i = 0; i < lamp_counts[n]; ++i) {
            GameObject& g = stage.world.create_object("Lamp");
            g.transform().set_position({-3.0f, heights[i], -2});
            Light& l = g.add_component<Light>();
            l.range = 4;  // the left box's face is 1.5 m away, the right one's 6 m
            l.intensity = 0.5f;
        }
        stage.world.step(2);
        FrameImage img;
        ASSERT_TRUE(stage.window->grab_frame(img));
        lit[n] = brightness(pixel(img, 40, 60));
        EXPECT_LT(brightness(pixel(img, 120, 60)), 40) << "out of every lamp's reach";
    }
    EXPECT_LT(lit[0], 40) << "no lamp: ambient only";
    EXPECT_GT(lit[1], lit[0] + 20) << "one lamp";
    EXPECT_GT(lit[2], lit[1] + 20) << "two lamps";
    EXPECT_GT(lit[3], lit[2] + 20) << "three lamps";
    EXPECT_NEAR(lit[4], lit[3], 3) << "seven lamps light it as the nearest three do";
}

// A spot light lights what lies inside its cone only: a lamp between two boxes, pointed at
// one of them.
TEST(SceneRendererTest, ASpotLightLightsInsideItsCone) {
    for (bool towards_left : {true, false}) {
        SCOPED_TRACE(towards_left ? "pointed left" : "pointed right");
        Stage stage;
        if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
        GameObject& cam = stage.world.create_object("Main Camera");
        cam.transform().set_position({0, 0, -10});
        auto& camera = cam.add_component<Camera>();
        camera.clear_flags = CameraClearFlags::SolidColor;
        camera.background = {0, 0, 0, 1};
        stage.world.service_or_add<SkySettings>().ambient = {0.1f, 0.1f, 0.1f, 1};
        GameObject& night = stage.world.create_object("Sun");
        auto& sun = night.add_component<Light>();
        sun.type = LightType::Directional;
        sun.intensity = 0;
        for (float x : {-3.0f, 3.0f}) {
            MeshRenderer& m = stage.mesh(MeshShape::Box, {2.5f, 2.5f, 1});
            m.game_object().transform().set_position({x, 0, 0});
        }
        GameObject& g = stage.world.create_object("Lamp");
        // Halfway between the boxes, in front of them, turned to the one it lights.
        g.transform().set_position({0, 0, -3});
        g.transform().set_rotation(Quat::euler(0, towards_left ? -45.0f : 45.0f, 0));
        Light& l = g.add_component<Light>();
        l.type = LightType::Spot;
        l.range = 12;
        l.spot_angle = 40;
        l.intensity = 2;
        stage.world.step(2);
        FrameImage img;
        ASSERT_TRUE(stage.window->grab_frame(img));
        const int left = brightness(pixel(img, 40, 60)), right = brightness(pixel(img, 120, 60));
        EXPECT_GT(towards_left ? left : right, 60) << "in the cone";
        EXPECT_LT(towards_left ? right : left, 40) << "outside it";
    }
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// High quality smooths edges (four samples a pixel, as on a GPU): along a slanted edge of a
// white square on black, pixels between the two show up.
TEST(SceneRendererTest, HighQualitySmoothsASlantedEdge) {
    Stage stage;
    if (!stage.open(4)) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
    stage.window->set_quality_source([] { return RenderQuality::High; });
    MeshRenderer& m = stage.mesh(MeshShape::Box, {4, 4, 0.1f});
    m.material.unlit = true;
    m.game_object().transform().set_rotation(Quat::euler(0, 0, 17));
    stage.camera({0, 0, -10}, Quat::euler(0, 0, 0));
    stage.world.step(2);
    FrameImage img;
    ASSERT_TRUE(stage.window->grab_frame(img));
    int between = 0, dark = 0, bright = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const int b = brightness(pixel(img, x, y));
            (b < 10 ? dark : b > 245 ? bright : between) += 1;
        }
    ASSERT_GT(bright, 1000) << "the square is there";
    ASSERT_GT(dark, 1000);
    // Its outline is about 4 x 60 pixels long: most pixels on it are partly covered.
    EXPECT_GT(between, 120) << "blended pixels along the edges";
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// A lit face does not shadow itself: a wide thin floor under a low, a middling and a high
// sun, seen from above in high quality, is lit evenly (acne would stripe it with dark bands).
TEST(SceneRendererTest, ALitFlatFaceHasNoShadowAcne) {
    for (float elevation : {15.0f, 35.0f, 60.0f}) {
        SCOPED_TRACE(std::to_string(elevation) + " degrees of sun");
        Stage stage;
        if (!stage.open()) GTEST_SKIP() << "no offscreen OpenGL here: " << stage.why;
        stage.window->set_quality_source([] { return RenderQuality::High; });
        // Thin, as a car's panels are: its underside, what the map holds, lies just below.
        MeshRenderer& floor = stage.mesh(MeshShape::Box, {60, 0.06f, 60});
        floor.game_object().transform().set_position({0, -0.03f, 0});
        floor.game_object().transform().set_rotation(Quat::euler(0, 20, 0));
        GameObject& cam = stage.world.create_object("Main Camera");
        cam.transform().set_position({0, 14, 0});
        cam.transform().set_rotation(Quat::euler(80, 0, 0));
        auto& c = cam.add_component<Camera>();
        c.clear_flags = CameraClearFlags::SolidColor;
        c.background = {0, 0, 0, 1};
        GameObject& sun = stage.world.create_object("Sun");
        sun.transform().set_rotation(Quat::euler(elevation, -90, 0));
        sun.add_component<Light>().type = LightType::Directional;
        stage.world.step(2);
        EXPECT_GT(stage.window->last_stats().shadow_casters, 0) << "the floor is in the map";
        FrameImage img;
        ASSERT_TRUE(stage.window->grab_frame(img));
        int lo = 255, hi = 0;
        for (int y = 10; y < img.height - 10; ++y)
            for (int x = 10; x < img.width - 10; ++x) {
                const int b = brightness(pixel(img, x, y));
                lo = std::min(lo, b), hi = std::max(hi, b);
            }
        EXPECT_GT(lo, 60) << "lit, not in shadow";
        EXPECT_LE(hi - lo, 4) << "evenly lit";
    }
}

}  // namespace
}  // namespace sr
