#pragma once
// A world with a 1280 x 720 screen and a canvas at scale 1, and helpers to lay out elements.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "platform/device/Display.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace sr::test {

class UiFixture : public ::testing::Test {
  protected:
    UiFixture() {
        input = &world.add_service<Input>();
        display = &world.service_or_add<Display>();
        display->set_actual_size(1280, 720);
        ui = &world.add_service<UiSystem>();
        canvas = &world.create_object("Canvas");
        canvas->add_component<Canvas>();
    }

    // An element centred at (x, y) on the screen (pixels, bottom-left origin), w x h big.
    GameObject& element(const std::string& name, float x, float y, float w, float h,
                        GameObject* parent = nullptr) {
        GameObject& parent_obj = parent ? *parent : *canvas;
        GameObject& g = world.create_object(name, &parent_obj.transform());
        auto& rt = g.add_component<RectTransform>();
        Rect pr = RectTransform::frame_of(parent_obj.transform()).rect;
        rt.anchor_min = rt.anchor_max = {0, 0};
        rt.size_delta = {w, h};
        rt.set_anchored_position({x - pr.x, y - pr.y});
        return g;
    }

    void press(Vec2 p) {
        input->feed_mouse_move(p);
        input->feed_mouse_button(0, true);
    }
    void release(Vec2 p) {
        input->feed_mouse_move(p);
        input->feed_mouse_button(0, false);
    }
    void click_at(Vec2 p) {
        press(p);
        release(p);
        world.step(2);
    }

    World world;
    Input* input = nullptr;
    Display* display = nullptr;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;
};

}  // namespace sr::test
