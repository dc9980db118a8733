#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/OffscreenWindow.h"

namespace sr {
namespace {

using test::pixel;

// Buttons are an image under a label: a row of them is one draw for the images and one for
// the labels, not one per image and one per label, and still shows both.
TEST(UiRendererTest, ImagesAndTheirLabelsShareDrawCalls) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 640, .height = 360});
    GameObject& hud = world.create_object("HUD");
    hud.add_component<Canvas>().reference_resolution = {640, 360};
    for (int i = 0; i < 6; ++i) {
        GameObject& b = world.create_object("Button", &hud.transform());
        b.add_component<RectTransform>().place({0.1f + 0.15f * i, 0.5f}, {80, 60});
        b.add_component<Image>().set_color({0.1f, 0.2f, 0.9f, 1});
        GameObject& t = world.create_object("Label", &b.transform());
        t.add_component<RectTransform>().stretch();
        Text& text = t.add_component<Text>();
        text.set_text("B" + std::to_string(i));
        text.set_font_size(20);
        text.set_color({1, 1, 1, 1});
    }
    world.step(2);
    EXPECT_LE(window->last_stats().ui_draw_calls, 2);
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    int blue = 0, white = 0;
    for (int y = 150; y < 210; ++y)
        for (int x = 0; x < 640; ++x) {
            test::Pixel p = pixel(img, x, y);
            if (p.b > 200 && p.r < 60) ++blue;
            if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
        }
    EXPECT_GT(blue, 6 * 80 * 60 / 2) << "the images, in their own colour";
    EXPECT_GT(white, 6 * 20) << "the labels over them";
}

// Translucent images and text mix with what is under them by their alpha (colours are
// premultiplied on the way to the blender: a slip there shows as too dark or too bright).
TEST(UiRendererTest, TranslucentImagesAndTextMixWithTheViewByTheirAlpha) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 180});
    GameObject& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    auto& c = cam.add_component<Camera>();
    c.clear_flags = CameraClearFlags::SolidColor;
    const Color under{0.2f, 0.4f, 0.6f, 1};
    c.background = under;
    GameObject& hud = world.create_object("HUD");
    hud.add_component<Canvas>().reference_resolution = {320, 180};
    const struct {
        Color color;
        bool text;
    } cases[] = {
        {{1, 0, 0, 0.5f}, false},  {{0, 1, 0, 0.25f}, false}, {{1, 1, 1, 1}, false},
        {{0, 0, 0, 0.75f}, false}, {{1, 1, 0, 0.5f}, true},   {{1, 1, 1, 1}, true},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) {
        GameObject& g = world.create_object("Swatch", &hud.transform());
        g.add_component<RectTransform>().place({(i + 0.5f) / n, 0.5f}, {40, 150});
        if (cases[i].text) {
            Text& t = g.add_component<Text>();
            t.set_text("I");  // the middle of its stem is fully covered
            t.set_font_size(140);
            t.set_color(cases[i].color);
        } else {
            g.add_component<Image>().set_color(cases[i].color);
        }
    }
    world.step(2);
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    for (int i = 0; i < n; ++i) {
        const Color& k = cases[i].color;
        auto mix = [&](float top, float bottom) {
            return static_cast<int>(std::lround((top * k.a + bottom * (1 - k.a)) * 255));
        };
        test::Pixel p = pixel(img, static_cast<int>((i + 0.5f) * 320 / n), 90);
        SCOPED_TRACE(i);
        EXPECT_NEAR(p.r, mix(k.r, under.r), 3);
        EXPECT_NEAR(p.g, mix(k.g, under.g), 3);
        EXPECT_NEAR(p.b, mix(k.b, under.b), 3);
    }
}

// Plain quads are drawn apart from text, but never under a text they were drawn over, nor
// over one drawn over them: a small square and a large panel, each both ways round.
TEST(UiRendererTest, ImagesAndTextsThatOverlapStayInTheirOrder) {
    const struct {
        float side;
        bool image_on_top;
    } cases[] = {{40, true}, {40, false}, {200, true}, {200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << (c.image_on_top ? " image on top" : ""));
        World world;
        SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 240});
        GameObject& hud = world.create_object("HUD");
        hud.add_component<Canvas>().reference_resolution = {320, 240};
        auto add_text = [&] {
            GameObject& g = world.create_object("Label", &hud.transform());
            g.add_component<RectTransform>().place({0.5f, 0.5f}, {c.side, c.side});
            Text& t = g.add_component<Text>();
            t.set_text("I");  // its stem covers the middle
            t.set_font_size(static_cast<int>(c.side));
            t.set_color({1, 1, 1, 1});
        };
        auto add_image = [&] {
            GameObject& g = world.create_object("Square", &hud.transform());
            g.add_component<RectTransform>().place({0.5f, 0.5f}, {c.side, c.side});
            g.add_component<Image>().set_color({0, 0, 1, 1});
        };
        if (c.image_on_top) {
            add_text();
            add_image();
        } else {
            add_image();
            add_text();
        }
        world.step(2);
        FrameImage img;
        ASSERT_TRUE(window->grab_frame(img));
        const test::Pixel p = pixel(img, 160, 120);
        if (c.image_on_top) {
            EXPECT_LT(p.r, 30) << "the square hides the text";
            EXPECT_GT(p.b, 220);
        } else {
            EXPECT_GT(p.r, 220) << "the text shows over the square";
            EXPECT_GT(p.b, 220);
        }
    }
}

}  // namespace
}  // namespace sr
