/*
 * Checks how a speed becomes the HUD text, first through the static formatter alone, then in a
 * stepped world where the meter fills its Text, with and without a vehicle tagged Player.
 */
#include <gtest/gtest.h>

#include "fx/Speedometer.h"
#include "physics/PhysicsTestKit.h"
#include "platform/ui/Text.h"

namespace sr {
namespace {

TEST(SpeedometerTest, ShowsThePlayerVehiclesSpeedInWholeKmh) {
    EXPECT_EQ(Speedometer::format(0), "0 km/h");
    EXPECT_EQ(Speedometer::format(87.4f), "87 km/h");
    EXPECT_EQ(Speedometer::format(87.5f), "88 km/h");
    EXPECT_EQ(Speedometer::format(-12.2f), "12 km/h") << "backwards reads as a speed";

    World w;
    test::ground(w);
    GameObject& hud = w.create_object("Speedometer");
    Text& text = hud.add_component<Text>();
    auto& meter = hud.add_component<Speedometer>();
    meter.readout = text;
    w.step(1);
    EXPECT_EQ(text.text(), "0 km/h") << "no player vehicle yet";
    test::VehicleParts car = test::vehicle(w, {0, 0.9f, 0});
    car.root->set_tag("Player");
    test::fixed_steps(w, 10);
    car.body->set_velocity({0, 0, 25});  // 90 km/h
    test::fixed_steps(w, 1);
    // Compared with the controller's own speed, not 90, since the step may change it; the next
    // check rules out zero on both sides.
    EXPECT_EQ(text.text(), Speedometer::format(car.controller->forward_speed()));
    EXPECT_NE(text.text(), "0 km/h");
}

}  // namespace
}  // namespace sr
