/*
 * Runs for one wheel at a time: it refreshes that wheel's contact flag in the shared PlayerScript,
 * then decides whether the same contact is reported there as a hard landing.
 */
#include "actors/PlayerWheel.h"

#include "actors/PlayerScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/VehicleController.h"

namespace sr {

void PlayerWheel::wheel_step(VehicleController& vehicle, int index) {
    PlayerScript* player = playerScript.get();
    if (!player) return;
    bool& flag = player->wheel_flag(wheelPosition);
    // Cleared first, so a wheel in the air or on another layer leaves it false.
    flag = false;
    WheelHit hit;
    const bool grounded = get_ground_hit(hit);
    const Collider* ground = hit.collider.get();
    if (grounded && ground &&
        ground->game_object().layer() == Layers::name_to_layer("DriveableArea"))
        flag = true;
    // An airborne wheel reports force 0, so it never passes the threshold.
    if (vehicle.ground_material_index(index) == 0 && sendHardLandingMessage &&
        hit.force > static_cast<float>(hardLandingThreshold))
        player->TriggerHardLanding(hit);
}

}  // namespace sr
