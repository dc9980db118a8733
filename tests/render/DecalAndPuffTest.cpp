// Decals lie on the surface under them and show over it; particles are drawn as round puffs.

#include <gtest/gtest.h>

#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/DecalBatch.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "render/OffscreenWindow.h"

namespace sr {
namespace {

using test::pixel;

int brightness(test::Pixel p) {
    return (p.r + p.g + p.b) / 3;
}

// A light grey floor (its top at y 0) under a camera looking down at it from `height`.
struct Floor {
    World world;
    RenderSystem* window = nullptr;
    std::string why;
    bool open(float height, float pitch = 90, float back = 0) {
        window = test::open_offscreen(world, why, WindowSettings{.width = 160, .height = 120});
        if (!window) return false;
        GameObject& floor = world.create_object("Floor");
        auto& m = floor.add_component<MeshRenderer>();
        m.size = {400, 2, 400};
        m.offset = {0, -1, 0};
        m.material.color = {0.8f, 0.8f, 0.8f, 1};
        GameObject& cam = world.create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.transform().set_position({0, height, back});
        cam.transform().set_rotation(Quat::euler(pitch, 0, 0));
        auto& c = cam.add_component<Camera>();
        c.clear_flags = CameraClearFlags::SolidColor;
        c.background = {0, 0, 0, 1};
        GameObject& sun = world.create_object("Sun");
        sun.transform().set_rotation(Quat::euler(90, 0, 0));
        sun.add_component<Light>().type = LightType::Directional;
        return true;
    }
    FrameImage frame() {
        world.step(2);
        FrameImage img;
        EXPECT_TRUE(window->grab_frame(img));
        return img;
    }
};

// The quad of a skid mark, `half` m either side of the origin along x and z, `lift` m up.
Decal square(float half, float lift, Color c) {
    Decal d;
    d.corners[0] = {-half, lift, -half};
    d.corners[1] = {half, lift, -half};
    d.corners[2] = {half, lift, half};
    d.corners[3] = {-half, lift, half};
    d.color = c;
    return d;
}

TEST(DecalAndPuffTest, ADecalJustAboveTheFloorShowsNearAndFarAndGoesWhenSwitchedOff) {
    const struct {
        const char* name;
        float height, pitch, back, half;
    } cases[] = {
        {"from above, near", 10, 90, 0, 2},
        {"at a glance, 60 m off", 6, 5.7f, -60, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Floor f;
        if (!f.open(c.height, c.pitch, c.back)) GTEST_SKIP() << "no offscreen OpenGL: " << f.why;
        GameObject& g = f.world.create_object("Marks");
        auto& batch = g.add_component<DecalBatch>();
        batch.decals().push_back(square(c.half, 0.03f, {0.05f, 0.05f, 0.05f, 0.9f}));
        batch.decals().push_back(square(c.half * 4, 0.03f, {1, 0, 0, 0}));  // faded out: skipped
        FrameImage img = f.frame();
        int dark = 0, all = 0;
        for (int y = img.height / 2 - 1; y <= img.height / 2 + 1; ++y)
            for (int x = img.width / 2 - 3; x <= img.width / 2 + 3; ++x, ++all)
                if (brightness(pixel(img, x, y)) < 60) ++dark;
        EXPECT_EQ(dark, all) << "the mark, whole, over the floor";
        const test::Pixel beside = pixel(img, img.width / 2 + 3 * img.width / 8, img.height / 2);
        EXPECT_GT(brightness(beside), 120) << "an alpha-0 decal draws nothing";
        g.set_active(false);
        img = f.frame();
        EXPECT_GT(brightness(pixel(img, img.width / 2, img.height / 2)), 120) << "gone";
    }
}

TEST(DecalAndPuffTest, AParticleIsARoundPuffNotASquare) {
    Floor f;
    if (!f.open(10)) GTEST_SKIP() << "no offscreen OpenGL: " << f.why;
    GameObject& g = f.world.create_object("Puff");
    g.set_active(false);
    g.transform().set_position({0, 1, 0});
    auto& e = g.add_component<ParticleEmitter>();
    e.burst = 1;
    e.speed = 0;
    e.lifetime = 100;
    e.size = 6;
    e.color = e.end_color = {0, 0, 0, 1};
    g.set_active(true);
    FrameImage img = f.frame();
    ASSERT_EQ(e.live_count(), 1);
    // The quad spans 6 m, seen from 9 m with the camera's 60 degree view: about 46 % of
    // the height, 0.46 * 120 / 2 = 27 px either side of the middle.
    const int cx = img.width / 2, cy = img.height / 2;
    EXPECT_LT(brightness(pixel(img, cx, cy)), 40) << "solid in the middle";
    EXPECT_GT(brightness(pixel(img, cx + 24, cy + 24)), 150) << "the quad's corner is clear";
    EXPECT_LT(brightness(pixel(img, cx + 8, cy)), 80);
}

}  // namespace
}  // namespace sr
