#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Describe.h"

namespace sr {
namespace {

// Every component class of the game. A class added to the game goes here, and into a scene
// where it does its job.
const char* const kGameComponents[] = {
    // level, track
    "CarController",
    "DriftDetector",
    "Enterance",
    "Fading",
    "FuelBarScript",
    "GameManagerScript",
    "Give",
    "UIController",
    "cameraChangeState",
    "checkpoint",
    "coinsUpdate",
    "countdown",
    "finish",
    "timerStart",
    "TrackGenerator",
    "TrackSegment",
    // actors
    "Bullet",
    "CamLight",
    "CarRotate",
    "CoinsGenerator",
    "EnemyDamage",
    "EnemyDriver",
    "EnemyRadar",
    "HPScript",
    "HealthScript",
    "LookAt",
    "MoveMe",
    "PlaneCollisions",
    "PlayerScript",
    "PlayerWheel",
    "attackontruck",
    "bombexplosionscript",
    "flash",
    "followplane",
    "helcopterlanding",
    "transmove",
    // menu, garage
    "MMController",
    "MainMenuController",
    "Rating",
    "RotateLoading",
    "SC_Manager",
    "exit",
    "hintLoading",
    "loading",
    "splash",
    "Carselection",
    "Charsel",
    // (swipejhaz is left out of the menu: the vehicle carousel is its one garage; the crew
    // and loadout carousels, CharacterSelectionController and WeaponselectionController, are
    // left out until they sell something.)
    // services
    "AdsManager",
    "CallAds",
    "LOcalNotification",
    // fx
    "CaptureScreen",
    "DisableMe",
    "Disableobject",
    "Env",
    "OffsetTexture",
    "PArtscript",
    "PlayAnimationScript",
    "PlayAutomaicAnim",
    "PlayTween",
    "PlayUIAnim",
    "activtween",
    "planetRotate",
    // content
    "LevelDressing",
};

// The check runs one way: a listed class must be placed somewhere, but a placed class that is not
// listed passes unnoticed.
TEST(SceneComponentsTest, EveryGameComponentIsPlacedInAScene) {
    // Taken by value, so the list does not depend on how long the returned object lives.
    const auto scenes = describe_scenes()["scenes"];
    std::set<std::string> placed;
    for (const auto& s : scenes)
        for (const auto& [type, count] : s["components"].items()) {
            // A type entered with a count of 0 would otherwise pass as placed.
            EXPECT_GT(count.get<int>(), 0);
            placed.insert(type);
        }
    for (const char* type : kGameComponents)
        EXPECT_TRUE(placed.count(type)) << type << " is placed nowhere";
}

TEST(SceneComponentsTest, TheBuildListAndTheScenesLoadedByName) {
    const auto scenes = describe_scenes()["scenes"];
    // Guards the indexing below; further scenes may follow the first four.
    ASSERT_GE(scenes.size(), 4u);
    const char* names[] = {"Splash", "MainMenu", "Gameplay", "Stunt"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scenes[i]["index"], i);
        EXPECT_EQ(scenes[i]["name"], names[i]);
    }
    // The contains() check matters: scenes is const, and reading a missing key of a const nlohmann
    // object is undefined. An absent type counts as 0.
    auto count = [&](int scene, const char* type) {
        const auto& c = scenes[scene]["components"];
        return c.contains(type) ? c[type].get<int>() : 0;
    };
    EXPECT_EQ(count(0, "splash"), 1);
    EXPECT_EQ(count(0, "AdsManager"), 1);
    EXPECT_EQ(count(0, "LOcalNotification"), 1);
    EXPECT_EQ(count(1, "MMController"), 1);
    EXPECT_EQ(count(2, "GameManagerScript"), 1);
    EXPECT_EQ(count(2, "UIController"), 1);
    EXPECT_EQ(count(2, "TrackGenerator"), 30) << "one generator per level root";
    EXPECT_EQ(count(2, "CarController"), 8);
    EXPECT_EQ(count(2, "PlayerScript"), 8);
    // A lower bound, unlike its neighbours: objects other than the eight cars may carry a
    // HealthScript too.
    EXPECT_EQ(count(2, "HealthScript") >= 8, true);
    // Four wheels for each of the 8 cars. Adding a car changes this number together with the
    // CarController and PlayerScript counts.
    EXPECT_EQ(count(2, "PlayerWheel"), 32);
    EXPECT_EQ(count(3, "GameManagerScript"), 0) << "the stunt arena has no clock";
    // Either controller will do, so the two counts are added.
    EXPECT_GT(count(3, "VehicleController") + count(3, "CarController"), 0);
}

}  // namespace
}  // namespace sr
