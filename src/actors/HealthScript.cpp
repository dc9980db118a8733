/*
 * Turns collisions, trigger contacts and calls from the player's vehicle controller into changes
 * of one health value, and those into deaths and wrecks. Damage is the centre: it applies a hit by
 * the object's tag and hands a fatal one to enemy_death or player_death, which both go through
 * wreck and the timed hide_wreck. wreck disables the component, and that state marks the death as
 * handled. The level manager looked up in on_enable has to exist before the player is hit or a
 * vehicle dies.
 */
#include "actors/HealthScript.h"

#include <algorithm>

#include "actors/CarOps.h"
#include "actors/EnemyDamage.h"
#include "actors/EnemyDriver.h"
#include "actors/MoveMe.h"
#include "fx/PArtscript.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "state/GameLayers.h"

namespace sr {

namespace {

// Content tags the collider's object or the body it belongs to.
bool other_tagged(const Collision& c, std::string_view tag) {
    if (const Collider* col = c.collider.get(); col && col->game_object().compare_tag(tag))
        return true;
    const GameObject* body = c.game_object.get();
    return body && body->compare_tag(tag);
}

// Parents of the struck collider are searched first, since it may sit on a child part. Null means
// no HealthScript was found.
HealthScript* health_of(const Collision& c) {
    if (const Collider* col = c.collider.get())
        if (HealthScript* h = col->game_object().get_component_in_parent<HealthScript>()) return h;
    if (const GameObject* body = c.game_object.get()) return body->get_component<HealthScript>();
    return nullptr;
}

float body_speed(const Rigidbody* body) {
    return body ? body->velocity().length() : 0.0f;
}

void set_active(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->set_active(active);
}

}  // namespace

void HealthScript::on_enable() {
    gm = world().find_object_of_type<GameManagerScript>();
    vehicleCtrl = get_component<VehicleController>();
}

void HealthScript::start() {
    currentHealth = startingHealth;
    carRespawned = false;
}

void HealthScript::update() {
    if (!isLerp) return;
    const float dt = Time::delta_time();
    percentage += dt;
    if (Rigidbody* body = gm->Vehicle->get_component<Rigidbody>())
        body->set_drag(lerp(0, 8, 5 * dt));
}

void HealthScript::Damage(float damage) {
    currentHealth -= damage;
    GameObject& self = game_object();
    if (self.compare_tag("Enemy")) {
        log_debug(name(), " takes ", damage, ", health ", currentHealth);
        if (GameObject* bar = HealthBar.get()) {
            Vec3 s = bar->transform().local_scale();
            // The bar shrinks along its own z axis by the share left: 25 of 100 gives a z scale of
            // 0.25.
            bar->transform().set_local_scale({s.x, s.y, currentHealth / startingHealth});
        }
        // Health of exactly 0 is still alive. The enabled() test fails once wreck has run, so
        // later hits on the wreck do not count a second kill.
        if (currentHealth < 0 && enabled())
            enemy_death();
        else if (currentHealth / startingHealth <= 0.5f)
            set_active(SmokeParticle, true);
    }
    if (self.compare_tag("Player") && !damageactive) {
        log_debug("player takes ", damage, ", health ", currentHealth);
        GameManagerScript& manager = *gm;
        // A lights list that misses the vehicle is logged; the hit still counts.
        guarded(this, "Damage", [&] {
            set_active(at(manager.car_lights, GameManagerScript::CurrentCar_active, "car_lights"),
                       false);
        });
        // The same hit is subtracted again: Damage(5) at 100 leaves 90 and a fill of 0.9. Another
        // one inside the grace period leaves 85 while the bar stays at 0.9.
        currentHealth -= damage;
        if (Image* bar = fuelbar.get()) bar->set_fill_amount(currentHealth / 100);
        manager.IsCarDead = true;
        if (currentHealth < 0 && enabled()) {
            if (VehicleController* vc = vehicleCtrl.get()) vc->set_enabled(false);
            player_death();
        } else if (currentHealth / startingHealth <= 0.5f) {
            set_active(SmokeParticle, true);
        }
        damageactive = true;
        invoke("Damagedelay", 5);
    }
}

void HealthScript::wreck() {
    GameSounds::play(world(), GameSounds::explosion());
    set_enabled(false);
    set_active(Wheel, false);
    start_routine(hide_wreck());
}

// Swaps the intact model for the wreckage before the wait. The player's object is not destroyed
// after it, so reSpawnPlayerCar can swap the models back.
Routine HealthScript::hide_wreck() {
    if (currentHealth < 0) {
        currentHealth = 0;
        // Moved to the vehicle before NotDestroyedObjects is hidden: wreckage lying under that
        // object would otherwise vanish with it.
        if (GameObject* wreckage = destroyedObjects.get())
            if (auto* vc = wreckage->get_component_in_parent<VehicleController>())
                wreckage->transform().set_parent(&vc->transform());
        set_active(NotDestroyedObjects, false);
        set_active(destroyedObjects, true);
    }
    co_await wait_seconds(3);
    if (game_object().compare_tag("Enemy")) {
        world().destroy(game_object());
        log_debug("unused assets released");
    }
}

void HealthScript::player_death() {
    // The camera follows the car while it lives; at death it holds its last view of the wreck.
    if (CameraBrain* brain = world().find_object_of_type<CameraBrain>()) brain->set_enabled(false);
    wreck();
    GameManagerScript& manager = *gm;
    // The routine belongs to the manager, so it does not hang on this component, which wreck has
    // just disabled.
    manager.start_routine(manager.LevelFailed());
}

// The kill is counted before the events fire, so their listeners see the new total and find this
// component already disabled by wreck.
void HealthScript::enemy_death() {
    GameObject& self = game_object();
    self.set_layer(GameLayers::kDeadEnemy);
    if (Transform* collider = transform().find("Collider"))
        collider->game_object().set_active(false);
    GameManagerScript& manager = *gm;
    manager.IncreamentEnemies();
    set_active(HealthBar, false);
    if (VehicleController* vc = vehicleCtrl.get()) vc->set_enabled(false);
    if (EnemyDriver* driver = get_component<EnemyDriver>()) driver->set_enabled(false);
    if (EnemyDamage* dents = get_component<EnemyDamage>()) dents->set_enabled(false);
    wreck();
    // The counts already include this kill.
    if (manager.Total_Enemies == manager.EnemiesKilled) AllKilled.invoke();
    // Fires for the kill that brings the count to this enemy's own number: with NoKilled 3, only
    // if it is the third to die.
    if (manager.EnemiesKilled == NoKilled) NoOfKilled.invoke();
    ThisKilled.invoke();
}

void HealthScript::on_collision_enter(const Collision& collision) {
    if (game_object().compare_tag("Player")) {
        if (other_tagged(collision, "Enemy")) {
            HealthScript* enemy = health_of(collision);
            if (enemy && enemy->ActionAfterHit == EnemyAi::Attack) {
                const float enemy_speed = body_speed(collision.rigidbody.get());
                const float own_speed = body_speed(get_component<Rigidbody>());
                // A slow car struck by a moving enemy loses less: enemy at 8 and car at 2 gives 3,
                // enemy at 8 and car at 12 gives 5. Outside the grace period Damage doubles these
                // to 6 and 10.
                Damage(enemy_speed > 5 && own_speed < 5 ? 3.0f : 5.0f);
            }
        }
        if (VehicleController* vc = vehicleCtrl.get()) car_ops::ResetCar(*vc);
    }
    // From here on the rules hold for enemies as well as for the player.
    if (other_tagged(collision, "Props")) {
        if (GameObject* prop = collision.game_object.get()) world().destroy(*prop, 7);
    }
    if (other_tagged(collision, "Explosive")) {
        if (VehicleController* vc = vehicleCtrl.get()) car_ops::set_restestCar(*vc);
        // Fatal at the default 100 health: an enemy ends at -200, a player outside the grace
        // period at -500.
        Damage(300);
    }
}

void HealthScript::on_trigger_enter(Collider& other) {
    GameObject& o = other.game_object();
    // A pickup is left alone at full health. g remembers it so that HealthDeactive can hide it 1 s
    // after the touch and HealtheActive show it again at 10 s.
    if (o.compare_tag("Health") && currentHealth != startingHealth) {
        RestoreHealth();
        g = o;
        invoke("HealthDeactive", 1);
        invoke("HealtheActive", 10);
        if (AudioSource* sound = o.get_component<AudioSource>(); sound && !sound->is_playing())
            sound->play();
    }
    if (o.compare_tag("Explosive")) {
        // Unlike a collision with an explosive, the trigger costs no health once a checkpoint is
        // set.
        if (GameManagerScript::currentCheckpoint) {
            log_debug("explosive after a checkpoint: respawn");
            car_ops::ResetCaronCheckpoint(*vehicleCtrl);
        } else {
            Damage(300);
        }
    }
    if (o.compare_tag("ParticlesTag")) {
        if (PArtscript* effects = o.get_component<PArtscript>()) effects->set_enabled(true);
    }
}

void HealthScript::on_trigger_exit(Collider& other) {
    GameObject& o = other.game_object();
    if (o.compare_tag("Hardles"))
        if (MoveMe* mover = o.get_component<MoveMe>()) mover->set_enabled(true);
}

void HealthScript::RestoreHealth() {
    currentHealth = startingHealth;
    // The fill is health over 100, the scale Damage uses too, not a share of startingHealth.
    if (Image* bar = fuelbar.get()) bar->set_fill_amount(startingHealth / 100);
    set_active(SmokeParticle, false);
    if (GameObject* revival = PartilcesRevival.get()) {
        const bool was_active = revival->active_self();
        revival->set_active(true);  // an inactive effect bursts as it wakes
        if (was_active)
            if (auto* emitter = revival->get_component<ParticleEmitter>())
                emitter->emit(emitter->burst);
    }
}

void HealthScript::UpdateHealth() {
    // Adds 30 percent of what is left, up to the starting value: 50 becomes 65, while 80 would be
    // 104 and stops at 100.
    currentHealth = std::min(startingHealth, currentHealth * 1.3f);
}

// Returns with half the starting health, 50 of 100. The identity rotation drops the heading as
// well as the tilt, and the lift is measured from where the car was wrecked.
void HealthScript::reSpawnPlayerCar() {
    currentHealth = startingHealth * 0.5f;
    set_active(NotDestroyedObjects, true);
    set_active(destroyedObjects, false);
    set_active(SmokeParticle, false);
    transform().set_rotation(Quat::identity());
    transform().set_position(transform().position() + Vec3(0, 3, 0));
    if (Rigidbody* body = get_component<Rigidbody>()) body->set_kinematic(false);
}

void HealthScript::OnBackCamera() {
    isBackCameraOn = !isBackCameraOn;
    set_active(BackCameraObject, isBackCameraOn);
}

void HealthScript::HealthDeactive() {
    set_active(g, false);
}

void HealthScript::HealtheActive() {
    set_active(g, true);
}

Routine HealthScript::cameraRotate() {
    sr::UIController* ui = world().find_object_of_type<sr::UIController>();
    if (!ui) co_return;
    PanelAnimation* fade = ui->fadeimg->get_component<PanelAnimation>();
    if (!fade) throw ContentFault("the fade image has no panel animation");
    // The panel may be destroyed during the wait, so the reference is asked again afterwards
    // instead of using the raw pointer.
    Ref<PanelAnimation> keep = fade;
    fade->toggle();
    co_await wait_seconds(1);
    if (PanelAnimation* f = keep.get()) f->toggle();
}

// Hurts the enemy, while on_collision_enter hurts the player. From a speed of 2 up, the player's
// body speed counts, so 20 costs the enemy 40; below that the enemy's own speed does, so 10 costs
// 25.
void HealthScript::ramming_damage(VehicleController& player, const Collision& collision) {
    if (!player.game_object().compare_tag("Player") || !other_tagged(collision, "Enemy")) return;
    HealthScript* enemy = health_of(collision);
    if (!enemy) throw ContentFault("an enemy hit by the player has no HealthScript");
    if (player.speed >= 2)
        enemy->Damage(2 * body_speed(player.rigidbody()));
    else
        enemy->Damage(2.5f * body_speed(collision.rigidbody.get()));
}

// Damagedelay, HealthDeactive and HealtheActive are also passed to invoke as strings, so a rename
// has to change both places.
void HealthScript::bind(OperationTable<HealthScript>& ops) {
    ops.add("Damage", &HealthScript::Damage)
        .add("RestoreHealth", &HealthScript::RestoreHealth)
        .add("UpdateHealth", &HealthScript::UpdateHealth)
        .add("reSpawnPlayerCar", &HealthScript::reSpawnPlayerCar)
        .add("OnBackCamera", &HealthScript::OnBackCamera)
        .add("Damagedelay", &HealthScript::Damagedelay)
        .add("HealthDeactive", &HealthScript::HealthDeactive)
        .add("HealtheActive", &HealthScript::HealtheActive)
        .add("cameraRotate", &HealthScript::cameraRotate);
}

}  // namespace sr
