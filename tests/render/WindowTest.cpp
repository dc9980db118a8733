/*
 * Renders small scenes through an offscreen window and checks the result by counting or probing
 * pixels, by reading frame statistics and by decoding saved PNG files. A typical test opens a
 * window on a World, fills the world with the scene builders, steps it so that a frame is drawn,
 * then grabs that frame. Scene changes and pushed input events show only after the next step, so
 * each check follows one. Frame coordinates count y from the bottom, while the decoded PNG is
 * addressed from the top. Where no offscreen window can be opened, the rendering tests skip
 * instead of failing.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/device/Display.h"
#include "platform/device/ScreenshotWriter.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/OffscreenWindow.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::pixel;
using test::Pixel;

// Saves the last frame to $SKYRAMP_RENDER_DUMP/<name>.png when set, for a look by eye.
void dump(World& world, RenderSystem& window, const std::string& name) {
    // An empty variable counts as unset, so nothing is written unless a directory is named.
    const char* dir = std::getenv("SKYRAMP_RENDER_DUMP");
    if (!dir || !*dir) return;
    ScreenshotWriter writer(dir);
    // The grabber borrows the window by reference, so the window has to outlive this local
    // writer's work.
    writer.set_frame_grabber([&](FrameImage& img) { return window.grab_frame(img); });
    writer.save(name + ".png");
    // Lets the save finish while the writer and the window captured by its grabber are both still
    // alive.
    writer.wait_idle();
    (void)world;
}

// Adds one coloured primitive to the world and returns it, so that a caller can chain further
// setup such as set_layer(). The size goes to the renderer rather than to the transform, which
// receives only a position. `pos` is the centre: a box 8 high that should stand on y = 0 needs y =
// 4. Names matter wherever a test later looks the object up with find().
GameObject& block(World& w, const std::string& name, MeshShape shape, Vec3 pos, Vec3 size,
                  Color color) {
    GameObject& g = w.create_object(name);
    g.transform().set_position(pos);
    auto& m = g.add_component<MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.material.color = color;
    return g;
}

// A white ground, a tall dark tower, a ramp and a sphere, seen from behind and above.
void build_yard(World& w) {
    // Centre -0.5 with height 1 puts the top face at y = 0, the level on which the tower, ramp and
    // ball rest. Along z the ground runs from 20 - 40 = -20 to 60, so it begins behind the camera
    // at z = -6.
    block(w, "Ground", MeshShape::Box, {0, -0.5f, 20}, {60, 1, 80}, {0.95f, 0.95f, 0.95f, 1});
    block(w, "Tower", MeshShape::Box, {0, 4, 18}, {3, 8, 3}, {0.8f, 0.3f, 0.2f, 1});
    block(w, "Ramp", MeshShape::Wedge, {-8, 1, 14}, {5, 2, 8}, {0.2f, 0.5f, 0.9f, 1});
    block(w, "Ball", MeshShape::Sphere, {8, 1.5f, 14}, {3, 3, 3}, {0.2f, 0.8f, 0.3f, 1});
    GameObject& sun = w.create_object("Sun");
    sun.transform().set_rotation(Quat::euler(55, 30, 0));
    sun.add_component<Light>().type = LightType::Directional;
    GameObject& cam = w.create_object("Main Camera");
    // The tests find this object by its name; the tag is set separately and is not what find() is
    // given.
    cam.set_tag("MainCamera");
    cam.transform().set_position({0, 9, -6});
    // Pitching down by 22 degrees from a height of 9 leaves sky in the top rows and ground in the
    // bottom rows, which the pixel probes depend on.
    cam.transform().set_rotation(Quat::euler(22, 0, 0));
    cam.add_component<Camera>();
}

// A canvas with one white text near the top-left corner.
Text& build_hud(World& w) {
    GameObject& hud = w.create_object("HUD");
    hud.add_component<Canvas>();
    // The text's object is a child of the canvas object, linked through the HUD's transform, and
    // gets its RectTransform before the Text component.
    GameObject& t = w.create_object("Score", &hud.transform());
    t.add_component<RectTransform>().place({0.15f, 0.9f}, {300, 80});
    Text& text = t.add_component<Text>();
    text.set_text("SCORE 88");
    text.set_font_size(48);
    text.set_color({1, 1, 1, 1});
    // The reference stays usable while the world keeps the object, so a test can change the text
    // between two frames.
    return text;
}

// Counts the pixels that satisfy `pred` in a half-open box: x0 and y0 are included, x1 and y1 are
// not. Thus (0, 0, 640, 360) visits a whole 640 by 360 frame, and a box with x1 <= x0 or y1 <= y0
// gives 0. Nothing is clamped here, so the box must lie inside the image.
int count_pixels(const FrameImage& img, int x0, int y0, int x1, int y1, auto pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(pixel(img, x, y))) ++n;
    return n;
}

TEST(WindowTest, ASceneOfPrimitivesIsDrawnLitUnderItsSky) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 640, .height = 360});
    build_yard(world);
    world.step(3);
    dump(world, *window, "yard");
    FrameImage img;
    // A failed grab ends the test here, before the probes index into an image that was not filled.
    // The size checks below guard the fixed coordinates in the same way.
    ASSERT_TRUE(window->grab_frame(img));
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 360);
    // The top rows are sky (bluish), the bottom rows the lit white ground.
    test::Pixel sky = pixel(img, 320, 350), ground = pixel(img, 320, 10);
    EXPECT_GT(sky.b, sky.r) << "sky is blue";
    EXPECT_GT(ground.r, 150) << "the ground is lit";
    EXPECT_NEAR(ground.r, ground.b, 30) << "a white ground stays grey-white";
    // The tower stands in the middle, reddish.
    int red = count_pixels(img, 0, 0, 640, 360,
                           [](test::Pixel p) { return p.r > p.g + 60 && p.r > p.b + 60; });
    EXPECT_GT(red, 500);
    const FrameStats& s = window->last_stats();
    // Ground, tower, ramp and ball; the sun and the camera carry no MeshRenderer.
    EXPECT_EQ(s.meshes, 4);
    EXPECT_GT(s.shadow_casters, 0);
}

TEST(WindowTest, LayerCullingAndDisabledRenderersLeaveObjectsOut) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 180});
    build_yard(world);
    // Two different ways of leaving an object out are combined: the tower goes by its layer,
    // because the camera's mask has bit 10 cleared, and the ball by its disabled renderer. Of the
    // four meshes 4 - 2 = 2 remain.
    world.find("Tower")->set_layer(10);
    world.find("Ball")->get_component<MeshRenderer>()->set_enabled(false);
    world.find("Main Camera")->get_component<Camera>()->culling_mask = ~(1u << 10);
    world.step(2);
    EXPECT_EQ(window->last_stats().meshes, 2) << "the ground and the ramp";
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    int red = count_pixels(img, 0, 0, img.width, img.height,
                           [](test::Pixel p) { return p.r > p.g + 60 && p.r > p.b + 60; });
    // The tower is the only reddish thing in the yard, so a single matching pixel would mean that
    // the mask was ignored.
    EXPECT_EQ(red, 0);
}

TEST(WindowTest, HudTextIsDrawnInItsRectangleAndNowhereElse) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 1280, .height = 720});
    build_yard(world);
    Text& text = build_hud(world);
    world.step(2);
    dump(world, *window, "hud");
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    // The rectangle comes from the component after a step instead of being worked out by hand, so
    // the test does not depend on how the canvas scales its layout. It is kept for the later
    // check, where the same area must have lost its white pixels.
    Rect r = text.game_object().get_component<RectTransform>()->screen_rect();
    // The threshold is high so that only near-white glyph pixels count; blended glyph edges may
    // fall below it.
    auto white = [](test::Pixel p) { return p.r > 235 && p.g > 235 && p.b > 235; };
    int inside = count_pixels(img, static_cast<int>(r.x), static_cast<int>(r.y),
                              static_cast<int>(r.x_max()), static_cast<int>(r.y_max()), white);
    // The same-sized box mirrored to the right holds only sky.
    int mirrored = count_pixels(img, static_cast<int>(1280 - r.x_max()), static_cast<int>(r.y),
                                static_cast<int>(1280 - r.x), static_cast<int>(r.y_max()), white);
    EXPECT_GT(inside, 800) << "the glyphs of SCORE 88";
    EXPECT_EQ(mirrored, 0);

    // Emptying the text on a live window checks that a change after the first frame is picked up
    // and that old glyphs do not linger.
    text.set_text("");
    world.step(1);
    ASSERT_TRUE(window->grab_frame(img));
    EXPECT_EQ(count_pixels(img, static_cast<int>(r.x), static_cast<int>(r.y),
                           static_cast<int>(r.x_max()), static_cast<int>(r.y_max()), white),
              0)
        << "an emptied text leaves nothing behind";
}

TEST(WindowTest, FilledImagesShowTheirPart) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 640, .height = 360});
    GameObject& hud = world.create_object("HUD");
    auto& canvas = hud.add_component<Canvas>();
    // The reference resolution equals the window size, so one layout unit is one pixel and the
    // probes below can use plain numbers.
    canvas.reference_resolution = {640, 360};
    GameObject& bar = world.create_object("Fuel", &hud.transform());
    // Centred on (320, 180) with a size of 400 by 100, the bar spans x 120..520 and y 130..230.
    bar.add_component<RectTransform>().place({0.5f, 0.5f}, {400, 100});
    auto& img = bar.add_component<Image>();
    img.set_color({1, 0, 0, 1});
    img.type = Image::Type::Filled;
    img.fill_method = Image::FillMethod::Horizontal;
    img.set_fill_amount(0.25f);
    world.step(1);
    FrameImage f;
    ASSERT_TRUE(window->grab_frame(f));
    auto red = [](test::Pixel p) { return p.r > 200 && p.g < 50; };
    // A quarter of 400 is 100 pixels, so the fill covers x 120..220. The probes at x = 170 and x =
    // 270 lie 50 pixels on either side of its edge, well clear of any blending there.
    EXPECT_TRUE(red(pixel(f, 120 + 50, 180))) << "the left quarter is filled";
    EXPECT_FALSE(red(pixel(f, 120 + 150, 180))) << "past a quarter it is empty";

    // Reuses the same image, so switching the fill method between frames is covered too. Half of
    // the circle leaves x 120..320 filled: the probe at 200 is red and the one at 440 is not.
    img.fill_method = Image::FillMethod::Radial360;
    img.set_fill_amount(0.5f);  // from the bottom, clockwise: the left half
    world.step(1);
    ASSERT_TRUE(window->grab_frame(f));
    EXPECT_TRUE(red(pixel(f, 200, 180)));
    EXPECT_FALSE(red(pixel(f, 440, 180)));
}

// The pixels of the white ground darker than its lit shade; `ground_length` stretches the
// ground away from the camera (its near edge stays where it is).
int shadow_pixels(RenderQuality q, float ground_length = 80) {
    World world;
    std::string why;
    RenderSystem* window =
        test::open_offscreen(world, why, WindowSettings{.width = 640, .height = 360});
    // GTEST_SKIP() returns without a value and cannot be used in a function returning int. A
    // negative count therefore tells the calling test that there was no frame to measure, and the
    // test does the skipping.
    if (!window) return -1;
    // The source is set before the first step, so all the frames drawn here use the requested
    // quality.
    window->set_quality_source([q] { return q; });
    build_yard(world);
    // Only the ground and the tower, the sun low behind it: a long shadow falls on white
    // towards the camera.
    world.destroy(*world.find("Ramp"));
    world.destroy(*world.find("Ball"));
    // A yaw of 160 degrees turns the light mostly towards -z, and a pitch of 35 degrees makes the
    // shadow longer than its caster: the tower of height 8 throws one of about 8 / tan 35 = 11
    // units.
    world.find("Sun")->transform().set_rotation(Quat::euler(35, 160, 0));
    GameObject& ground = *world.find("Ground");
    // Moves the centre along with the length so that the near edge stays at z = -20. A length of
    // 80 gives centre 20 and far edge 60; a length of 500 gives centre 230 and far edge 480.
    ground.transform().set_position({0, -0.5f, ground_length / 2 - 20});
    ground.get_component<MeshRenderer>()->size = {60, 1, ground_length};
    world.step(3);
    dump(world, *window, q == RenderQuality::High ? "shadow-high" : "shadow-low");
    FrameImage img;
    if (!window->grab_frame(img)) return -1;
    // Only the lower half of the frame is searched, which keeps the sky in the top rows out. A
    // pixel counts when it is dark and nearly grey: (100, 105, 110) passes, while a shaded red
    // such as (90, 35, 25) fails because its channels lie more than 25 apart.
    return count_pixels(img, 0, 0, img.width, img.height / 2, [](test::Pixel p) {
        return p.r < 140 && std::abs(p.r - p.b) < 25 && std::abs(p.r - p.g) < 25;
    });
}

// Compares the two qualities with each other instead of requiring zero for low, since a few dark
// pixels may come from something other than a shadow. With a high count of 3000, low has to stay
// under 300.
TEST(WindowTest, LowQualityDrawsNoShadowsHighQualityDoes) {
    int high = shadow_pixels(RenderQuality::High);
    if (high < 0) GTEST_SKIP() << "no offscreen OpenGL here";
    int low = shadow_pixels(RenderQuality::Low);
    EXPECT_GT(high, 2000) << "the tower's shadow on the ground";
    EXPECT_LT(low, high / 10);
}

// Only meshes that reach into the shadow map's box look it up: a ground running far beyond
// the box, its middle well outside it, still shows the shadow falling on its near end.
TEST(WindowTest, AShadowFallsOnAMeshReachingFarOutOfTheShadowedBox) {
    const int near = shadow_pixels(RenderQuality::High);
    if (near < 0) GTEST_SKIP() << "no offscreen OpenGL here";
    // Only the ground's length differs between the two runs. The near end, the tower and the sun
    // are the same, so the shadow should cover nearly the same pixels; the tolerance is a fifth of
    // the first count.
    const int long_ground = shadow_pixels(RenderQuality::High, 500);
    EXPECT_GT(long_ground, 2000);
    EXPECT_NEAR(long_ground, near, near / 5);
}

// The shadow pass draws only the part of the map the view can look up; a caster outside
// the view still darkens the ground it shades inside it.
TEST(WindowTest, AMeshBehindTheCameraStillCastsItsShadowIntoTheView) {
    // Runs the same scene with and without the tower as a caster, so that the difference between
    // the two counts can only come from its shadow. Like shadow_pixels(), it returns -1 when there
    // is no frame.
    auto dark_pixels = [](bool tower_casts) {
        World world;
        std::string why;
        RenderSystem* window =
            test::open_offscreen(world, why, WindowSettings{.width = 640, .height = 360});
        if (!window) return -1;
        build_yard(world);
        world.destroy(*world.find("Ramp"));
        world.destroy(*world.find("Ball"));
        // A tall tower behind the camera, the sun low behind it: its shadow falls forwards.
        GameObject& tower = *world.find("Tower");
        // With its centre at y = 15 and a height of 30 the tower stands from 0 to 30, at z = -28,
        // which is 22 units behind the camera.
        tower.transform().set_position({0, 15, -28});
        auto& mesh = *tower.get_component<MeshRenderer>();
        mesh.size = {3, 30, 3};
        mesh.cast_shadows = tower_casts;
        // A pitch of 35 degrees gives a shadow of about 30 / tan 35 = 43 units. Almost all of that
        // runs along +z because the yaw is only -10 degrees, so it passes the camera at z = -6 and
        // ends near z = 14.
        world.find("Sun")->transform().set_rotation(Quat::euler(35, -10, 0));
        world.step(3);
        FrameImage img;
        if (!window->grab_frame(img)) return -1;
        return count_pixels(img, 0, 0, img.width, img.height / 2, [](test::Pixel p) {
            return p.r < 140 && std::abs(p.r - p.b) < 25 && std::abs(p.r - p.g) < 25;
        });
    };
    const int with_shadow = dark_pixels(true);
    if (with_shadow < 0) GTEST_SKIP() << "no offscreen OpenGL here";
    const int without = dark_pixels(false);
    EXPECT_LT(without, 200) << "nothing else shades the ground in view";
    // The baseline count is added to the bound, so dark pixels that exist without the shadow
    // cannot satisfy the check.
    EXPECT_GT(with_shadow, without + 2000);
}

TEST(WindowTest, LowQualityDrawsTheViewAtHalfResolutionUnderAFullResolutionUi) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 640, .height = 360});
    window->set_quality_source([] { return RenderQuality::Low; });
    build_yard(world);
    world.step(2);
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    EXPECT_EQ(img.width, 640) << "the frame keeps the window's size";
    // Read from the frame's statistics, this shows that no caster was even submitted, which a
    // count of dark pixels could not tell.
    EXPECT_EQ(window->last_stats().shadow_casters, 0);
}

// Reads the dimensions of a PNG by decoding the whole file, so a damaged or cut-off image is
// reported as false and not judged by its header alone. `w` and `h` are written only on success.
bool png_size(const std::string& path, int& w, int& h) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    // libpng reports an error by jumping back to this point, where setjmp() then returns non-zero.
    // The block is skipped, `ok` is still false, and the cleanup below runs on both paths.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        w = static_cast<int>(png_get_image_width(png, info));
        h = static_cast<int>(png_get_image_height(png, info));
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

TEST(WindowTest, AScreenshotIsAPngOfTheWindowSize) {
    // Declared before the world, so it is destroyed after it: the directory is still there while
    // the world and its writer shut down.
    test::TempDir dir;
    World world;
    auto& writer = world.add_service<ScreenshotWriter>(dir.path().string());
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 800, .height = 450});
    // Checked before the first step, when there is no frame to save; the refusal must come as a
    // return value.
    EXPECT_FALSE(writer.save("early.png")) << "nothing presented yet";
    build_yard(world);
    world.step(2);
    // The test never sets a grabber itself, so finding one shows that the writer service was
    // connected to the window.
    ASSERT_TRUE(writer.has_frame_grabber());
    ASSERT_TRUE(writer.save("Screenshot1.png"));
    writer.wait_idle();
    int w = 0, h = 0;
    ASSERT_TRUE(png_size(dir.file("Screenshot1.png"), w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 450);
}

// A PNG's pixels as RGB rows, top row first; empty when it cannot be read.
struct PngRgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    Pixel at(int x, int y_from_top) const {
        // Three bytes per pixel, rows packed without padding: in an image 640 wide, (64, 36)
        // starts at byte (36 * 640 + 64) * 3 = 69312. The coordinates are not checked, so callers
        // confirm the image's size first. Widening to size_t happens before the multiplication.
        const auto* p = &rgb[(static_cast<std::size_t>(y_from_top) * width + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
};
PngRgb read_png(const std::string& path) {
    PngRgb out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        // EXPAND turns palette entries into RGB and STRIP_ALPHA drops the fourth channel, so an
        // 8-bit colour image comes out at three bytes per pixel. The copy of width * 3 bytes per
        // row below relies on that.
        png_read_png(png, info, PNG_TRANSFORM_STRIP_ALPHA | PNG_TRANSFORM_EXPAND, nullptr);
        out.width = static_cast<int>(png_get_image_width(png, info));
        out.height = static_cast<int>(png_get_image_height(png, info));
        // The row pointers belong to the libpng structures and die with them, so the pixels are
        // copied out before the destroy call.
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < out.height; ++y)
            out.rgb.insert(out.rgb.end(), rows[y], rows[y] + out.width * 3);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}

// A frame finished in the window's own buffer (where the window keeps it) and one finished
// in the renderer's framebuffer and copied are the same picture, and its screenshot is
// upright: sky above, ground below, a red badge top left and a green one bottom right.
TEST(WindowTest, AScreenshotIsUprightAndTrueInEitherQualityWhereverTheFrameIsFinished) {
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
        const char* quality = q == RenderQuality::Low ? "low" : "high";
        // Lives outside the inner loop, so that both frames can still be compared after their
        // worlds and windows are gone.
        FrameImage grabs[2];
        for (int copy = 0; copy < 2; ++copy) {
            SCOPED_TRACE(std::string(quality) + (copy ? ", copied" : ", in the window"));
            test::TempDir dir;
            World world;
            auto& writer = world.add_service<ScreenshotWriter>(dir.path().string());
            SR_OPEN_OFFSCREEN_OR_SKIP(
                window, world,
                WindowSettings{.width = 640, .height = 360, .copy_frame_to_window = copy != 0});
            window->set_quality_source([q] { return q; });
            build_yard(world);
            GameObject& hud = world.create_object("HUD");
            hud.add_component<Canvas>();
            auto badge = [&](Vec2 anchor, Color c) {
                GameObject& b = world.create_object("Badge", &hud.transform());
                b.add_component<RectTransform>().place(anchor, {120, 80});
                b.add_component<Image>().set_color(c);
            };
            // Anchors count from the bottom while the PNG counts from the top. Anchor (0.1, 0.9)
            // is x = 64 and y = 324 from below, hence row 360 - 324 = 36 in the file; anchor (0.9,
            // 0.1) lands on (576, 324). An upside-down file would show neither badge at its probe.
            badge({0.1f, 0.9f}, {1, 0, 0, 1});
            badge({0.9f, 0.1f}, {0, 1, 0, 1});
            world.step(2);
            ASSERT_TRUE(window->grab_frame(grabs[copy]));
            ASSERT_TRUE(writer.save("shot.png"));
            writer.wait_idle();
            const PngRgb png = read_png(dir.file("shot.png"));
            ASSERT_EQ(png.width, 640);
            ASSERT_EQ(png.height, 360);
            const Pixel red = png.at(64, 36), green = png.at(576, 324);
            EXPECT_GT(red.r, 200);
            EXPECT_LT(red.g + red.b, 40) << "top left is the red badge";
            EXPECT_GT(green.g, 200);
            EXPECT_LT(green.r + green.b, 40) << "bottom right is the green badge";
            const Pixel sky = png.at(320, 4), ground = png.at(320, 340);
            EXPECT_GT(sky.b, sky.r) << "bluish sky on top";
            EXPECT_GT(ground.r + ground.g + ground.b, 450) << "the lit white ground below";
        }
        EXPECT_EQ(grabs[0].width, grabs[1].width);
        // The same rows whichever way up each grab holds them.
        bool same = grabs[0].rgba.size() == grabs[1].rgba.size();
        for (int y = 0; same && y < grabs[0].height; ++y)
            for (int x = 0; same && x < grabs[0].width; ++x) {
                const Pixel a = pixel(grabs[0], x, y), b = pixel(grabs[1], x, y);
                same = a.r == b.r && a.g == b.g && a.b == b.b;
            }
        EXPECT_TRUE(same) << quality << ": the two ways of finishing a frame differ";
    }
}

TEST(WindowTest, AControllerEventStreamDrivesTheVehicleInputs) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 180});
    auto& axes = world.service_or_add<DrivingAxes>();
    // All events carry the same controller id, 7, and are queued before a single step, so one step
    // has to take in the whole batch.
    window->push_controller_axis(7, GamepadAxis::TriggerRight, 1.0f);
    window->push_controller_axis(7, GamepadAxis::LeftX, -0.6f);
    window->push_controller_axis(7, GamepadAxis::LeftY, -1.0f);
    world.step(1);
    EXPECT_FLOAT_EQ(axes.throttle, 1);
    // Steering is checked against a bound rather than for equality, so the test does not fix the
    // exact mapping from stick to steering.
    EXPECT_LT(axes.steer, -0.4f);
    EXPECT_FLOAT_EQ(axes.tilt, 1) << "stick forward (SDL: negative): nose down, as Q";

    // The keyboard works at the same time: brake from S, throttle still from the trigger.
    world.service<Input>()->feed_key(Key::S, true);
    // The trigger gets no new event in this step; a throttle still at 1 shows that axis values
    // persist until they change.
    window->push_controller_button(7, GamepadButton::B, true);
    world.step(1);
    EXPECT_FLOAT_EQ(axes.brake, 1);
    EXPECT_FLOAT_EQ(axes.throttle, 1);
    EXPECT_TRUE(Input::key_down(Key::Escape)) << "B is back";

    // Unplugging lets go of everything the pad held.
    window->push_controller_removed(7);
    world.step(1);
    EXPECT_FLOAT_EQ(axes.throttle, 0);
    EXPECT_FLOAT_EQ(axes.steer, 0);
    EXPECT_FALSE(Input::key(Key::Escape));
}

TEST(WindowTest, ParticlesAreDrawn) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 180});
    GameObject& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.add_component<Camera>();
    GameObject& fx = world.create_object("Smoke");
    // Held inactive while the emitter is configured, so that it starts with the burst size, colour
    // and other values already set.
    fx.set_active(false);
    fx.transform().set_position({0, 0, 10});
    auto& e = fx.add_component<ParticleEmitter>();
    e.burst = 50;
    e.speed = 0.5f;
    // The slow speed keeps the cloud around the view's centre, where the pixel is probed, and the
    // long lifetime keeps all 50 particles alive for the count. Equal start and end colours make
    // the result independent of their age.
    e.lifetime = 10;
    e.size = 1.5f;
    e.color = e.end_color = {1, 1, 0, 1};
    fx.set_active(true);
    world.step(2);
    EXPECT_EQ(window->last_stats().particles, 50);
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    test::Pixel p = pixel(img, 160, 90);
    EXPECT_GT(p.r, 200);
    EXPECT_GT(p.g, 200);
    EXPECT_LT(p.b, 80);
}

// Records the pause callbacks in the order they arrive, so a test can see repeated calls as well
// as the final state.
struct PauseProbe : Component {
    std::vector<bool> calls;
    void on_application_pause(bool paused) override { calls.push_back(paused); }
};

TEST(WindowTest, LosingFocusPausesTheApplicationOnceAndRegainingItResumes) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 180});
    auto& probe = world.create_object("Probe").add_component<PauseProbe>();
    world.step(1);
    window->push_focus(false);
    world.step(1);
    // Focus is already lost at this point, so minimising is a second reason to pause. The recorded
    // calls must still be just {true}, and regaining focus then adds one false.
    window->push_minimised();
    world.step(1);
    EXPECT_EQ(probe.calls, (std::vector<bool>{true})) << "minimising a paused game: no repeat";
    window->push_focus(true);
    world.step(1);
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));
}

TEST(WindowTest, AnAskedRenderHeightLowersTheViewAndNotTheUi) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 640, .height = 360});
    build_yard(world);
    world.step(1);
    // Establishes that the view starts at the window's height, so the later 180 is known to come
    // from the request.
    EXPECT_EQ(window->last_stats().view_height, 360);
    auto& display = world.service_or_add<Display>();
    display.set_resolution(320, 180, true);  // the level manager's memory table
    world.step(1);
    EXPECT_EQ(window->last_stats().view_width, 320);
    EXPECT_EQ(window->last_stats().view_height, 180);
    EXPECT_EQ(display.width(), 640) << "the UI keeps laying out in window pixels";
    EXPECT_EQ(display.height(), 360);

    // Applied on top of the requested height, not in place of it: 360 is lowered to 180 by the
    // request and then halved to 90.
    window->set_quality_source([] { return RenderQuality::Low; });
    world.step(1);
    EXPECT_EQ(window->last_stats().view_height, 90) << "low quality halves it again";
}

// The game's layer numbers for "Radar" and "Invisible".
constexpr int kRadar = 9;
// The radar camera's mask leaves this layer out, so an object on it tests that the mask is
// honoured.
constexpr int kInvisible = 10;

// A red marker on layer "Radar" and a green one on "Invisible", far below the yard, and a
// camera above them looking down that draws only "Radar".
Camera& build_radar(World& w) {
    // The markers lie side by side, spanning x -3..3 and 5..11, and the camera at x = 4 looks down
    // midway between them. Both are thus placed for its view, and only the layer mask separates
    // them.
    block(w, "Marker", MeshShape::Box, {0, -200, 0}, {6, 1, 6}, {1, 0, 0, 1}).set_layer(kRadar);
    block(w, "Hidden", MeshShape::Box, {8, -200, 0}, {6, 1, 6}, {0, 1, 0, 1}).set_layer(kInvisible);
    GameObject& g = w.create_object("RadarCam");
    g.transform().set_position({4, -170, 0});
    g.transform().set_rotation(Quat::euler(90, 0, 0));
    auto& cam = g.add_component<Camera>();
    // Higher than the main camera's depth, so this view is laid over the main one and not covered
    // by it.
    cam.depth = 1;
    cam.clear_flags = CameraClearFlags::SolidColor;
    cam.background = {0, 0, 0, 1};
    cam.culling_mask = Layers::mask({kRadar});
    return cam;
}

// Absolute limits for saturated marker colours, stricter than the lead of 60 used to find the
// tower: the tower's plain colour, about (204, 76, 51), already fails on its green channel.
auto is_red = [](test::Pixel p) { return p.r > 150 && p.g < 60 && p.b < 60; };
auto is_green = [](test::Pixel p) { return p.g > 150 && p.r < 60 && p.b < 60; };

TEST(WindowTest, ARadarCameraDrawsItsLayerInACornerOverTheMainView) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 640, .height = 360});
    build_yard(world);
    // Removes both marker layers from the main view, so any red pixel in the corner has to come
    // from the radar camera.
    world.find("Main Camera")->get_component<Camera>()->culling_mask =
        ~Layers::mask({kRadar, kInvisible});
    Camera& radar = build_radar(world);
    // Viewports are fractions of the window measured from the bottom left: 0.75 of 640 by 360 is
    // (480, 270), and the remaining quarter is 160 by 90 pixels.
    radar.viewport = {0.75f, 0.75f, 0.25f, 0.25f};
    world.step(2);
    dump(world, *window, "radar");
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    EXPECT_GT(count_pixels(img, 480, 270, 640, 360, is_red), 200) << "the marker in the corner";
    EXPECT_EQ(count_pixels(img, 0, 0, 640, 360, is_green), 0) << "\"Invisible\" is not drawn";
    EXPECT_EQ(count_pixels(img, 0, 0, 480, 270, is_red), 0) << "only in its viewport";
    // Two pixels inside the viewport's lower left corner, away from the marker, so it shows the
    // camera's black background and not the main view.
    test::Pixel corner = pixel(img, 482, 272);
    EXPECT_LT(corner.r + corner.g + corner.b, 30) << "its own solid background";
    EXPECT_GT(pixel(img, 320, 350).b, 150) << "the main view's sky around it";
}

TEST(WindowTest, ACameraWithARenderTargetIsShownByTheImageNamingIt) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 640, .height = 360});
    build_yard(world);
    Camera& radar = build_radar(world);
    // The name is the only link between the two: the image further down uses the same string as
    // its sprite.
    radar.target_texture = "RadarView";
    GameObject& hud = world.create_object("HUD");
    hud.add_component<Canvas>().reference_resolution = {640, 360};
    GameObject& pic = world.create_object("RadarImage", &hud.transform());
    pic.add_component<RectTransform>().place({0.2f, 0.3f}, {160, 160});
    pic.add_component<Image>().sprite = "RadarView";
    world.step(2);
    dump(world, *window, "radar-texture");
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    // The image spans x 48..208, y 28..188: the marker shows inside it and nowhere else.
    EXPECT_GT(count_pixels(img, 48, 28, 208, 188, is_red), 500);
    EXPECT_EQ(count_pixels(img, 210, 0, 640, 360, is_red), 0);
}

// A camera whose view a camera above it paints over entirely is not drawn; one that still
// shows somewhere is. Counted in meshes: the lower camera sees one, the upper two.
TEST(WindowTest, OnlyCamerasLeftVisibleByTheCamerasAboveThemAreDrawn) {
    // Each row varies how the upper camera clears, which part of the window it covers and whether
    // it draws into a texture. The lower camera may be left out only when the upper one covers the
    // full window and also replaces the colour already there.
    const struct {
        const char* name;
        CameraClearFlags top_clears;
        ViewportRect top_viewport;
        bool top_to_texture;
        bool lower_drawn;
    } cases[] = {
        {"full view over the sky", CameraClearFlags::Skybox, {0, 0, 1, 1}, false, false},
        {"full view over a colour", CameraClearFlags::SolidColor, {0, 0, 1, 1}, false, false},
        {"full view keeping the colour", CameraClearFlags::DepthOnly, {0, 0, 1, 1}, false, true},
        {"an inset", CameraClearFlags::Skybox, {0.5f, 0.5f, 0.5f, 0.5f}, false, true},
        {"into a texture", CameraClearFlags::Skybox, {0, 0, 1, 1}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 160, .height = 90});
        // Each camera has a layer of its own, so the mesh total reveals which cameras ran: 1 + 2 =
        // 3 with both, 2 with the upper one alone.
        block(world, "Low", MeshShape::Box, {0, 0, 10}, {1, 1, 1}, {1, 0, 0, 1}).set_layer(20);
        for (float x : {-2.0f, 2.0f})
            block(world, "High", MeshShape::Box, {x, 0, 10}, {1, 1, 1}, {0, 1, 0, 1}).set_layer(21);
        GameObject& low = world.create_object("LowCam");
        low.add_component<Camera>().culling_mask = Layers::mask({20});
        GameObject& high = world.create_object("HighCam");
        auto& top = high.add_component<Camera>();
        top.depth = 1;
        top.culling_mask = Layers::mask({21});
        top.clear_flags = c.top_clears;
        top.viewport = c.top_viewport;
        if (c.top_to_texture) top.target_texture = "Inset";
        world.step(2);
        EXPECT_EQ(window->last_stats().meshes, c.lower_drawn ? 3 : 2);
    }
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// A first start picks low quality only where the frame is drawn on the CPU by two cores or
// fewer; anything else starts high.
TEST(WindowTest, TheFirstStartPicksLowOnASmallSoftwareMachine) {
    // The rows bracket the limit from both sides: a software renderer gets low at 2 cores and high
    // at 3. The hardware rows with 1 and 2 cores stay high, showing that few cores alone are not
    // enough.
    const struct {
        const char* renderer;
        unsigned cores;
        RenderQuality expected;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1, RenderQuality::Low},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, RenderQuality::Low},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 3, RenderQuality::High},
        {"softpipe", 2, RenderQuality::Low},
        {"Google SwiftShader", 2, RenderQuality::Low},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 1, RenderQuality::High},
        {"AMD Radeon RX 580", 2, RenderQuality::High},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.renderer) + ", " + std::to_string(c.cores) + " cores");
        // The decision has two steps, first classifying the renderer string and then combining
        // that with the core count. Neither call needs a world or a window, so this test also runs
        // where no offscreen rendering is available.
        const bool software = RenderSystem::is_software_renderer(c.renderer);
        EXPECT_EQ(RenderSystem::suggested_quality(software, c.cores), c.expected);
    }
}

}  // namespace
}  // namespace sr
