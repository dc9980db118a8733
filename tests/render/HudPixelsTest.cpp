// The HUD's look in pixels: the pedals hidden until a touch, the outline that keeps a label
// readable on a bright sky, and the UI's own sprites (an icon in its colours, a button with
// rounded corners).
#include <gtest/gtest.h>

#include <string>

#include "level/LevelHud.h"
#include "level/UIController.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiArt.h"
#include "platform/ui/UiSystem.h"
#include "render/OffscreenWindow.h"
#include "state/Statics.h"

namespace sr {
namespace {

using test::pixel;

void solid_camera(World& world, Color background) {
    GameObject& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    auto& c = cam.add_component<Camera>();
    c.clear_flags = CameraClearFlags::SolidColor;
    c.background = background;
}

// A point inside the element of the active object `name`, `inset` pixels in from its
// lower-left corner (clear of the label in its middle).
bool corner_point(World& world, const std::string& name, float inset, int& x, int& y) {
    GameObject* g = world.find(name);
    bool found = false;
    world.service_or_add<UiSystem>().visit([&](const UiSystem::Element& e) {
        if (e.object != g || found) return;
        Vec2 p = e.placement.to_screen({e.frame.rect.x + inset, e.frame.rect.y + inset});
        x = static_cast<int>(p.x);
        y = static_cast<int>(p.y);
        found = true;
    });
    return found;
}

TEST(HudPixelsTest, ThePedalsAreNotDrawnUntilAFingerTouchesTheScreen) {
    reset_statics();
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 1280, .height = 720});
    const Color sky{0.1f, 0.2f, 0.9f, 1};
    solid_camera(world, sky);
    Input& input = world.service_or_add<Input>();
    LevelHud hud = build_level_hud(world);
    hud.controller->briefPanel->set_active(false);
    hud.controller->levelStartPanel->set_active(false);
    hud.controller->SkipButton->set_active(false);  // the intro's, gone while driving
    hud.controller->skipArrow->set_active(false);
    hud.controller->InGameUI->set_active(true);
    hud.controller->acc->set_active(true);
    world.step(3);
    const char* pedals[] = {"SteerLeft", "SteerRight", "Brake", "Accelerator", "TiltUp",
                            "TiltDown"};
    auto lit = [&](const FrameImage& img) {
        int n = 0;
        for (const char* name : pedals) {
            int x = 0, y = 0;
            EXPECT_TRUE(corner_point(world, name, 24, x, y)) << name;
            test::Pixel p = pixel(img, x, y);
            // The pedals are a translucent white: over the blue they lift red and green.
            if (p.r > 60 && p.g > 90) ++n;
        }
        return n;
    };
    FrameImage before;
    ASSERT_TRUE(window->grab_frame(before));
    EXPECT_EQ(lit(before), 0) << "a keyboard player sees the road there";
    int x = 0, y = 0;
    ASSERT_TRUE(corner_point(world, "Brake", 24, x, y));
    const test::Pixel road = pixel(before, x, y);
    EXPECT_NEAR(road.b, 230, 3) << "the sky's own colour";

    input.feed_touch(0, TouchPhase::Began, {640, 360});
    world.step();
    input.feed_touch(0, TouchPhase::Ended, {640, 360});
    world.step(2);
    FrameImage after;
    ASSERT_TRUE(window->grab_frame(after));
    EXPECT_EQ(lit(after), static_cast<int>(std::size(pedals)));
    reset_statics();
}

// White text on a white sky: with the outline its glyphs are ringed in dark pixels, without
// it nothing of it shows.
TEST(HudPixelsTest, AnOutlinedLabelReadsOnAWhiteSky) {
    for (TextEffect effect : {TextEffect::None, TextEffect::Shadow, TextEffect::Outline}) {
        SCOPED_TRACE(static_cast<int>(effect));
        World world;
        SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 180});
        solid_camera(world, {1, 1, 1, 1});
        GameObject& hud = world.create_object("HUD");
        hud.add_component<Canvas>().reference_resolution = {320, 180};
        GameObject& g = world.create_object("Label", &hud.transform());
        g.add_component<RectTransform>().place({0.5f, 0.5f}, {300, 100});
        Text& t = g.add_component<Text>();
        t.set_text("01:59");
        t.set_font_size(60);
        t.effect = effect;
        world.step(2);
        FrameImage img;
        ASSERT_TRUE(window->grab_frame(img));
        int dark = 0;
        for (int y = 40; y < 140; ++y)
            for (int x = 10; x < 310; ++x)
                if (pixel(img, x, y).r < 100) ++dark;
        if (effect == TextEffect::None)
            EXPECT_EQ(dark, 0);
        else
            EXPECT_GT(dark, effect == TextEffect::Outline ? 600 : 300);
    }
}

// The coin icon is drawn in its own gold, and a button's face has rounded corners: its
// corner pixel shows what is under it while its edge a little further in is the button's.
TEST(HudPixelsTest, IconsKeepTheirColoursAndButtonsTheirRoundedCorners) {
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 180});
    solid_camera(world, {0, 0, 0, 1});
    GameObject& hud = world.create_object("HUD");
    hud.add_component<Canvas>().reference_resolution = {320, 180};
    GameObject& coin = world.create_object("Coin", &hud.transform());
    coin.add_component<RectTransform>().place({0, 0}, {64, 64}, {50, 90});  // 18..82, 58..122
    coin.add_component<Image>().sprite = ui_art::kCoin;
    GameObject& button = world.create_object("Button", &hud.transform());
    button.add_component<RectTransform>().place({0, 0}, {160, 60}, {220, 90});  // 140..300, 60..120
    Image& face = button.add_component<Image>();
    face.sprite = ui_art::kButton;
    face.set_color({0, 0.9f, 0, 1});
    world.step(2);
    FrameImage img;
    ASSERT_TRUE(window->grab_frame(img));
    // The coin's face, left of its stamped bar: gold.
    const test::Pixel gold = pixel(img, 18 + 22, 58 + 26);
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 150);
    EXPECT_LT(gold.b, 90);
    EXPECT_LT(pixel(img, 19, 59).r, 10) << "the coin is round: its square's corner is clear";
    EXPECT_LT(pixel(img, 141, 61).g, 10) << "the button's corner is rounded off";
    EXPECT_GT(pixel(img, 220, 90).g, 150) << "its middle is its colour";
    EXPECT_GT(pixel(img, 141, 90).g, 40) << "its left edge is drawn";
}

}  // namespace
}  // namespace sr
