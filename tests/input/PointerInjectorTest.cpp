// What the injector feeds, seen through Input's own queries the way game code reads a
// player's keys and mouse.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/PointerInjector.h"

namespace sr {
namespace {

struct Frame {
    bool down, held, up;
};

TEST(PointerInjectorTest, AKeyTapIsDownInTheFrameItIsQueuedAndUpInTheNext) {
    World world;
    world.add_service<Input>();
    auto& injector = world.add_service<PointerInjector>();
    injector.tap_key(Key::P);
    std::vector<Frame> seen;
    for (int i = 0; i < 3; ++i) {
        world.step();
        seen.push_back({Input::key_down(Key::P), Input::key(Key::P), Input::key_up(Key::P)});
    }
    EXPECT_TRUE(seen[0].down && seen[0].held && !seen[0].up);
    EXPECT_TRUE(!seen[1].down && !seen[1].held && seen[1].up);
    EXPECT_TRUE(!seen[2].down && !seen[2].held && !seen[2].up);
    EXPECT_FALSE(injector.busy());
}

TEST(PointerInjectorTest, GesturesPlayOneAfterAnotherAlongTheirPaths) {
    World world;
    world.add_service<Input>();
    auto& injector = world.add_service<PointerInjector>();
    injector.click({100, 100});
    injector.drag({200, 100}, {400, 300}, 0.1);
    std::vector<Frame> button;
    std::vector<Vec2> at;
    while (injector.busy() && button.size() < 50) {
        world.step();
        button.push_back({Input::mouse_button_down(0), Input::mouse_button(0),
                          Input::mouse_button_up(0)});
        at.push_back(Input::mouse_position());
    }
    // It turns idle in the frame that lets go: that frame already reads the release.
    ASSERT_GE(button.size(), 6u);
    // The click: down at its point, up the next frame.
    EXPECT_TRUE(button[0].down);
    EXPECT_EQ(at[0], (Vec2{100, 100}));
    EXPECT_TRUE(button[1].up);
    // The drag: down at its start, held while it moves, up at its end.
    EXPECT_TRUE(button[2].down);
    EXPECT_EQ(at[2], (Vec2{200, 100}));
    for (std::size_t i = 3; i + 1 < button.size(); ++i) {
        EXPECT_TRUE(button[i].held) << i;
        EXPECT_GE(at[i].x, at[i - 1].x) << "it moves on toward the end";
    }
    EXPECT_TRUE(button.back().up);
    EXPECT_EQ(at.back(), (Vec2{400, 300}));
}

}  // namespace
}  // namespace sr
