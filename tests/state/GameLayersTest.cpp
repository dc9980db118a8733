/*
 * Checks that registering the game's layers and tags ties each listed name to a fixed number, and
 * that registering twice does no harm.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Layers.h"
#include "platform/core/Tags.h"
#include "state/GameLayers.h"

namespace sr {
namespace {

TEST(GameLayersTest, RegisteringNamesTheGameLayersAndTags) {
    register_game_layers();
    register_game_layers();  // twice is harmless
    const std::pair<const char*, int> layers[] = {{"DriveableArea", 8},
                                                  {"Radar", 9},
                                                  {"Invisible", 10},
                                                  {"StreetLight", 11},
                                                  {"DeadEnemy", 19}};
    for (auto [name, number] : layers) {
        // Looked up both ways: "Radar" must give 9, and 9 must give "Radar".
        EXPECT_EQ(LayerMask::name_to_layer(name), number) << name;
        EXPECT_EQ(Layers::layer_to_name(number), name);
    }
    EXPECT_EQ(GameLayers::kDeadEnemy, 19);
    for (const char* tag : {"Player", "Enemy", "Terrain", "Rope", "Untagged", "MainCamera"})
        EXPECT_TRUE(Tags::is_defined(tag)) << tag;
    EXPECT_FALSE(Tags::is_defined("player")) << "tags are case-sensitive";
    // One match after two registrations shows that the tag is not added again. Both all() calls
    // must refer to the same container for this range to be valid.
    auto count = std::count(Tags::all().begin(), Tags::all().end(), "Player");
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace sr
