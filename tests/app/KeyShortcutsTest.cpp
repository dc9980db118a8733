/*
 * Feeds the R key to a small world and counts how often the reset button's listener runs. A key
 * change is fed first, then the world is stepped so that Input takes it in, and then
 * KeyShortcuts::apply reacts to the new press.
 */
#include <gtest/gtest.h>

#include "app/KeyShortcuts.h"
#include "level/GameManagerScript.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "state/Statics.h"

namespace sr {
namespace {

TEST(KeyShortcutsTest, RPressesTheResetButtonOnlyWhileItCanBeClicked) {
    reset_statics();
    World world;
    Input& input = world.service_or_add<Input>();
    GameObject& root = world.create_object("GameManagerRoot");
    // The root stays inactive until ResetB is assigned and the script is disabled, so activation
    // finds both in place.
    root.set_active(false);
    auto& gm = root.add_component<GameManagerScript>();
    GameObject& reset = world.create_object("ResetB");
    auto& button = reset.add_component<Button>();
    int clicks = 0;
    button.on_click.add_listener([&] { ++clicks; });
    gm.ResetB = reset;
    gm.set_enabled(false);  // only its fields matter here
    root.set_active(true);

    input.feed_key(Key::R, true);
    world.step(1);
    KeyShortcuts::apply(world);
    EXPECT_EQ(clicks, 1);
    world.step(1);
    KeyShortcuts::apply(world);
    EXPECT_EQ(clicks, 1) << "held, not pressed again";

    // The key must be released for a step, or the next feed would not count as a new press.
    input.feed_key(Key::R, false);
    world.step(1);
    button.set_interactable(false);
    input.feed_key(Key::R, true);
    world.step(1);
    KeyShortcuts::apply(world);
    EXPECT_EQ(clicks, 1) << "a non-interactable button ignores its key";
    reset_statics();
}

}  // namespace
}  // namespace sr
