#pragma once
// Placement identifiers sent with every ad request. The numbers are the ad SDK's own and
// are sent as they stand.

namespace sr {

enum class AdPlacement : int {
    MainMenu = 1,
    SelectionScene = 2,
    FinalScene = 3,
    OnSuccess = 4,
    OnFailure = 5,
    OnPause = 6,
    StoreScene = 7,
    Gameplay = 8,
    MidScene1 = 9,
    MidScene2 = 10,
    MidScene3 = 11,
    AppExit = 12,
    LoadingScene1 = 13,
    LoadingScene2 = 14,
    onReward = 15,
    Default = 27,
};

constexpr int to_int(AdPlacement p) {
    return static_cast<int>(p);
}

}  // namespace sr
