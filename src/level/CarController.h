#pragma once
// The game's vehicle controller: the platform vehicle plus the respawn rules. A vehicle
// found rolled over (roll strictly between 60 and 300 degrees) at a collision is lifted 12
// units above where it stands, 2.5 back along world z, frozen for 0.37 s and blinked for 2 s;
// an explosive with a checkpoint recorded drops it 12 units above the checkpoint instead.
// A player's car that falls off the track (a wheel on the ground under it, or 10 m below the
// lowest track piece near it) is set back on the track after 1 s: at the last checkpoint, or
// where it started, facing down the track and at rest. The rolled-over respawn leaves such a
// car to that rule. Every rule does nothing while the settings' automatic reset is off.

#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"
#include "platform/physics/VehicleController.h"

namespace sr {

class CarController : public VehicleController {
  public:
    // Set by the finish and by an explosive: the rolled-over respawn no longer acts.
    bool restestCar = false;
    // Set by a respawn at the checkpoint and by the lethal check: the lethal check no
    // longer acts.
    bool end = false;
    // The visible body the respawn blinks (meshes only: hiding a collider would drop the
    // car through the road). The scene gives it the object it also gives the health
    // component as its NotDestroyedObjects; left empty, nothing blinks.
    Ref<GameObject> NotDestroyedObjects;

    static constexpr float kFallDepth = 10;      // below the lowest piece near the car
    static constexpr float kFallResetDelay = 1;  // scaled seconds fallen before the reset
    static constexpr float kNearTrack = 100;     // how far along the track a piece is near

    static bool rolled_over(float roll_degrees) { return roll_degrees > 60 && roll_degrees < 300; }
    bool rolled_over() const;

    // On every collision of the player's vehicle (the health component calls it).
    void ResetCar();
    // On an explosive with a checkpoint recorded.
    void ResetCaronCheckpoint();
    // Scene-bound lethal check: 300 damage through the health component when rolled over.
    void CarDestroyed();

    // What an explosive does to the player's vehicle (reached by name from the health rules).
    void set_restestCar() { restestCar = true; }

    Routine waitforSpwanAgain();
    Routine waitfordelyOnoff();

    // The player's ramming damages the enemy hit (HealthScript::ramming_damage).
    void on_impact(const Collision& collision) override;

    GameObject* visible_body() const;
    // Below the track: on the ground under it, or kFallDepth under the lowest piece near.
    bool fallen_off_track() const;

    void start() override;
    void update() override;

    static void bind(OperationTable<CarController>& ops);

  private:
    void respawn_at(Vec3 position);
    void put_back_on_track();
    struct Fall {
        Vec3 start_place;
        float fallen_for = 0;  // scaled seconds below the track
    };
    Fresh<Fall> fall_;
};

}  // namespace sr
