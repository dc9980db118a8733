#pragma once
// Health of the player's vehicle and of every enemy vehicle; the object's tag ("Player" or
// "Enemy") picks the rules. Collisions and trigger contacts become damage, healing, respawns
// and deaths. A dead player is wrecked and the level fails; a dead enemy is wrecked, counted
// as a kill and removed 3 s later, and its kill events fire.
//
// The player takes each hit twice while no 5 s grace period runs; during one, a hit still
// lowers health once, silently (no bar, no death).

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class GameManagerScript;
class Image;
class VehicleController;
struct Collision;

enum class EnemyAi { Attack = 0, Run = 1, None = 2 };

class HealthScript : public Component {
  public:
    bool isLerp = false;
    Ref<GameObject> particleShashkaa;
    Ref<GameObject> CameraRotate;
    float startingHealth = 100;
    float currentHealth = 100;
    Ref<GameObject> destroyedObjects;
    Ref<GameObject> NotDestroyedObjects;
    Ref<GameObject> HealthBar;
    Ref<GameObject> SmokeParticle;
    Ref<GameObject> Wheel;
    Ref<GameObject> BackCameraObject;
    bool carRespawned = false;
    bool isBackCameraOn = false;
    Ref<GameManagerScript> gm;
    Ref<VehicleController> vehicleCtrl;
    EnemyAi ActionAfterHit = EnemyAi::Attack;
    Vec3 pos;
    Ref<Image> fuelbar;
    Ref<GameObject> PartilcesRevival;
    std::int32_t NoKilled = 0;
    Event ThisKilled;
    Event AllKilled;
    Event NoOfKilled;
    float percentage = 0;
    bool damageactive = false;
    Ref<GameObject> g;
    Ref<GameObject> gac;

    void Damage(float damage);
    void RestoreHealth();
    void UpdateHealth();
    void reSpawnPlayerCar();
    void OnBackCamera();
    void Damagedelay() { damageactive = false; }
    void HealthDeactive();
    void HealtheActive();
    Routine cameraRotate();

    // The player's ramming: called from the player's vehicle controller for every impact.
    static void ramming_damage(VehicleController& player, const Collision& collision);

    void on_enable() override;
    void start() override;
    void update() override;
    void on_collision_enter(const Collision& collision) override;
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void bind(OperationTable<HealthScript>& ops);

  private:
    void wreck();
    void player_death();
    void enemy_death();
    Routine hide_wreck();
};

}  // namespace sr
