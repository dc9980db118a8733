#pragma once
// An authoring tool for laying coin rows: Q/E, W/S and A/D fly the main camera along world
// X, Y and Z; drag the tool's object along the track with the mouse and press X to drop a
// grid of coins ahead of it (dropped onto the ground below unless InAir); K removes the last
// grid.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/input/PointerHandler.h"

namespace sr {

class CoinsGenerator : public Component, public PointerHandler {
  public:
    Ref<GameObject> Track;
    Ref<GameObject> Coin;
    Ref<GameObject> CoinsContainer;
    Vec3 screenPoint;
    Vec3 offset;
    Vec3 InstanitiatePosition;
    float CameraSpeed = 10;
    bool LockYPosition = false;
    float YLockoffset = 0;
    std::int32_t NoOfCoinsToGenerateOnX = 1;
    std::int32_t NoOfCoinsToGenerateOnY = 1;
    float GapOnX = 2;
    float GaponY = 1;
    float OffsetFromGround = 0.5f;
    bool InAir = false;
    Vec3 CoinRotation;
    std::vector<Ref<GameObject>> CoinsToDelete;

    // Lays one grid at the object (what X does while dragging).
    void lay_coins();
    // Removes the last grid (what K does).
    void remove_last_coins();

    void update() override;
    void on_mouse_down() override;
    void on_mouse_drag() override;
};

}  // namespace sr
