#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/VehicleCatalog.h"
#include "content/VehicleModels.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "render/OffscreenWindow.h"
#include "state/GameLayers.h"

namespace sr {
namespace {

using test::pixel;

bool is_background(test::Pixel p) {
    return p.g > 200 && p.r < 40 && p.b < 40;
}

// A camera on the car's right, level with it and looking at its side, over green.
void side_camera(World& world, Transform* parent, Vec3 at) {
    GameObject& cam = world.create_object("Main Camera", parent);
    cam.set_tag("MainCamera");
    cam.transform().set_local_position(at);
    cam.transform().set_local_rotation(Quat::euler(0, -90, 0));
    auto& c = cam.add_component<Camera>();
    c.clear_flags = CameraClearFlags::SolidColor;
    c.background = {0, 1, 0, 1};
    c.field_of_view = 20;
    GameObject& sun = world.create_object("Sun");
    sun.transform().set_rotation(Quat::euler(40, -60, 0));
    sun.add_component<Light>().type = LightType::Directional;
}

// Seen from the side every car's body (its wheels left off) has a cabin standing above the
// bonnet and boot and an arch cut over each wheel: a box would show a flat top and bottom.
TEST(VehicleLookTest, EveryCarsSideOutlineHasACabinAndArches) {
    for (int index = 0; index < kVehicleCount; ++index) {
        const VehicleSpec& tuning = vehicle_specs()[static_cast<std::size_t>(index)];
        SCOPED_TRACE(tuning.name);
        World world;
        SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 160});
        const WheelPlacement wheels{tuning.body.x / 2 - 0.1f, tuning.body.z / 2 - 0.6f,
                                    -(tuning.body.z / 2 - 0.6f), -0.55f, 0.35f};
        GameObject& car = world.create_object("Car");
        build_parts(world, car.transform(),
                    vehicle_parts(body_shape(index), tuning.body, wheels, false), tuning.color,
                    body_shape(index), false);
        side_camera(world, nullptr, {14, 0.2f, 0});
        world.step(2);
        FrameImage img;
        ASSERT_TRUE(window->grab_frame(img));
        if (const char* dir = std::getenv("SKYRAMP_RENDER_DUMP")) {
            std::FILE* f = std::fopen((std::string(dir) + "/car" + std::to_string(index) + ".ppm").c_str(), "wb");
            std::fprintf(f, "P6\n%d %d\n255\n", img.width, img.height);
            for (int y = img.height - 1; y >= 0; --y)
                for (int x = 0; x < img.width; ++x) {
                    const test::Pixel p = pixel(img, x, y);
                    std::fputc(p.r, f), std::fputc(p.g, f), std::fputc(p.b, f);
                }
            std::fclose(f);
        }
        // Per column: the highest and lowest pixel of the car (-1 where there is none).
        std::vector<int> top(static_cast<std::size_t>(img.width), -1),
            bottom(static_cast<std::size_t>(img.width), -1);
        int first = img.width, last = -1;
        for (int x = 0; x < img.width; ++x)
            for (int y = 0; y < img.height; ++y)
                if (!is_background(pixel(img, x, y))) {
                    if (bottom[static_cast<std::size_t>(x)] < 0) bottom[static_cast<std::size_t>(x)] = y;
                    top[static_cast<std::size_t>(x)] = y;
                    first = std::min(first, x), last = std::max(last, x);
                }
        ASSERT_GT(last - first, 100) << "the car fills the picture's width";
        const int length = last - first;
        auto at = [&](const std::vector<int>& v, float share) {
            return v[static_cast<std::size_t>(first + static_cast<int>(share * length))];
        };
        const int height = *std::max_element(top.begin(), top.end()) -
                           *std::min_element(bottom.begin(), bottom.end());
        // The camera looks along -x: the car's front (+z) is on the picture's right. (Behind
        // the cabin a hatch has no boot and a rally car carries a wing: only the bonnet side
        // is the same for all.)
        int cabin = 0;
        for (float s = 0.3f; s <= 0.7f; s += 0.02f) cabin = std::max(cabin, at(top, s));
        EXPECT_GT(cabin - at(top, 0.96f), height / 10) << "a cabin above the bonnet";
        // The wheels' places along the picture, and the sill between them.
        const float front_wheel = (tuning.body.z / 2 + wheels.front_z) / tuning.body.z;
        const float rear_wheel = (tuning.body.z / 2 + wheels.rear_z) / tuning.body.z;
        const int sill = at(bottom, 0.5f);
        EXPECT_GT(at(bottom, front_wheel) - sill, height / 14) << "an arch over the front wheel";
        EXPECT_GT(at(bottom, rear_wheel) - sill, height / 14) << "an arch over the rear wheel";
    }
}

// The cars differ: no two outlines are the same.
TEST(VehicleLookTest, NoTwoCarsShareAnOutline) {
    std::vector<std::vector<ModelPart>> all;
    for (int i = 0; i < kVehicleCount; ++i) {
        const VehicleSpec& tuning = vehicle_specs()[static_cast<std::size_t>(i)];
        all.push_back(vehicle_parts(body_shape(i), tuning.body, WheelPlacement{}, false));
    }
    auto same = [](const std::vector<ModelPart>& a, const std::vector<ModelPart>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k].name != b[k].name || (a[k].size - b[k].size).length() > 0.01f ||
                (a[k].centre - b[k].centre).length() > 0.01f)
                return false;
        return true;
    };
    for (int i = 0; i < kVehicleCount; ++i)
        for (int j = i + 1; j < kVehicleCount; ++j)
            EXPECT_FALSE(same(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(j)]))
                << vehicle_specs()[static_cast<std::size_t>(i)].name << " and "
                << vehicle_specs()[static_cast<std::size_t>(j)].name;
}

// The wreck is the car's own parts, burnt and bent, with no driver left in it.
TEST(VehicleLookTest, TheWreckIsTheCarsOwnPartsBurntAndBent) {
    const VehicleSpec& tuning = vehicle_specs()[3];
    const auto car = vehicle_parts(body_shape(3), tuning.body, WheelPlacement{}, false);
    const auto wreck = vehicle_parts(body_shape(3), tuning.body, WheelPlacement{}, true);
    auto count = [](const std::vector<ModelPart>& v, const std::string& name) {
        return std::count_if(v.begin(), v.end(), [&](const ModelPart& p) { return p.name == name; });
    };
    EXPECT_EQ(count(car, "Driver"), 1);
    EXPECT_EQ(count(wreck, "Driver"), 0);
    EXPECT_EQ(count(wreck, "Roof"), count(car, "Roof"));
    EXPECT_EQ(count(wreck, "Wing"), 1);
    const Color body = paint_colour(Paint::Body, tuning.color, body_shape(3), true);
    EXPECT_LT(body.r + body.g + body.b, 0.7f) << "burnt dark";
}

// Driving along, the wheels turn: seen by a camera riding beside the car, the pixels of a
// wheel change from frame to frame while the car's body stays where it was in the picture.
TEST(VehicleLookTest, AWheelTurnsBetweenFramesWhenTheCarMoves) {
    register_game_layers();
    World world;
    SR_OPEN_OFFSCREEN_OR_SKIP(window, world, WindowSettings{.width = 320, .height = 160});
    GameObject& road = world.create_object("Road");
    road.transform().set_position({0, -0.5f, 200});
    road.add_component<BoxCollider>().set_size({20, 1, 600});
    const VehicleSpec& tuning = vehicle_specs()[0];
    GameObject& car =
        make_vehicle(world, nullptr, tuning, 0, {0, vehicle_rest_height(tuning), 0}, Quat::identity());
    car.set_active(true);
    side_camera(world, &car.transform(), {14, 0.2f, 0});
    world.run_for(0.5);
    car.get_component<Rigidbody>()->set_velocity({0, 0, 12});
    world.run_for(0.2);
    auto frame = [&] {
        world.step();
        FrameImage img;
        EXPECT_TRUE(window->grab_frame(img));
        return img;
    };
    const FrameImage a = frame();
    const FrameImage b = frame();
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    // The front wheel's place in the picture: the car's front is on the left, its wheels on
    // the lowest rows of the car.
    int changed = 0, wheel_pixels = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const test::Pixel p = pixel(a, x, y), q = pixel(b, x, y);
            const bool dark = p.r < 60 && p.g < 60 && p.b < 60;  // tyre or spokes
            if (!dark || y > a.height / 2) continue;
            ++wheel_pixels;
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++changed;
        }
    ASSERT_GT(wheel_pixels, 50) << "the tyres are in the picture";
    EXPECT_GT(changed, 10) << "the spokes moved";
}

}  // namespace
}  // namespace sr
