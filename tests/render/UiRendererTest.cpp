#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/OffscreenWindow.h"

namespace sr {
namespace {

using test::pixel;

// Buttons are an image under a label: the plain quads share the font's texture, so a row
// of them is one draw call, not one per image and one per label, and still shows both.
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

}  // namespace
}  // namespace sr
