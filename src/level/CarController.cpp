/*
 * Puts a rolled-over car upright, moves it to the checkpoint, or deals it heavy damage. Both
 * resets go through respawn_at(), which freezes the body, places it and starts a blinking routine;
 * another routine soon hands it back to physics. The three entry points obey autoReset and add
 * frame time to the shared resetTime, so they act once enough has built up over their calls. The
 * flag `end` keeps CarDestroyed() from acting after a checkpoint reset or an earlier wreck.
 */
#include "level/CarController.h"

#include "actors/HealthScript.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "state/Statics.h"

namespace sr {

bool CarController::rolled_over() const {
    return rolled_over(transform().euler_angles().z);
}

GameObject* CarController::visible_body() const {
    return NotDestroyedObjects.get();
}

void CarController::respawn_at(Vec3 position) {
    speed = 0;
    start_routine(waitfordelyOnoff());
    // Made kinematic before it is moved, so that forces and gravity do not act on it while it is
    // being placed.
    if (Rigidbody* rb = rigidbody()) rb->set_kinematic(true);
    transform().set_rotation(Quat::identity());
    transform().set_position(position);
    resetTime = 0;
}

void CarController::ResetCar() {
    if (!settings.autoReset || !rolled_over() || restestCar) return;
    resetTime += Time::delta_time();
    log_debug("reset time ", resetTime);
    // At 60 frames per second one call adds about 0.017 s and already passes; at very high frame
    // rates it takes several calls.
    if (resetTime < 0.01f) return;
    const Vec3 at = transform().position();
    // Lifted 12 units and set back 2.5 along world z: from (10, 1, 50) to (10, 13, 47.5).
    respawn_at({at.x, at.y + 12, at.z - 2.5f});
    engineRunning = true;
    start_routine(waitforSpwanAgain());
}

// Does not ask whether the car has rolled over, so an upright car is moved too.
void CarController::ResetCaronCheckpoint() {
    if (!settings.autoReset) return;
    resetTime += Time::delta_time();
    log_debug("checkpoint Set");
    if (resetTime < 0.01f) return;
    log_debug("Set car position");
    const Vec3 cp = statics().level.checkpointpostion;
    respawn_at({cp.x, cp.y + 12, cp.z});
    end = true;
    engineRunning = true;
    start_routine(waitforSpwanAgain());
}

void CarController::CarDestroyed() {
    if (!settings.autoReset || !rolled_over() || end) return;
    resetTime += Time::delta_time();
    if (resetTime < 0.01f) return;
    // By name: the health component belongs to the actors.
    guarded(this, "CarDestroyed",
            [&] { call_operation(game_object(), "HealthScript.Damage", 300.0f); });
    resetTime = 0;
    // Stops further calls from dealing the 300 damage again while the flag stays set.
    end = true;
}

Routine CarController::waitforSpwanAgain() {
    co_await wait_seconds(0.37);
    if (Rigidbody* rb = rigidbody()) rb->set_kinematic(false);
}

Routine CarController::waitfordelyOnoff() {
    // Ten passes of hide/show twice, 0.05 s apart: two seconds ending with the body shown.
    for (int pass = 0; pass < 10; ++pass) {
        for (int i = 0; i < 2; ++i) {
            // The body is looked up again after each wait, since it may have been destroyed in the
            // meantime.
            if (GameObject* b = visible_body()) b->set_active(false);
            co_await wait_seconds(0.05);
            if (GameObject* b = visible_body()) b->set_active(true);
            co_await wait_seconds(0.05);
        }
    }
    // By now waitforSpwanAgain() has normally released the body after 0.37 s; this covers a
    // respawn without that routine.
    if (Rigidbody* rb = rigidbody()) rb->set_kinematic(false);
}

void CarController::on_impact(const Collision& collision) {
    HealthScript::ramming_damage(*this, collision);
}

void CarController::bind(OperationTable<CarController>& ops) {
    // The base class registers its operations first, so the table holds both sets.
    VehicleController::bind(ops);
    ops.add("ResetCar", &CarController::ResetCar)
        .add("ResetCaronCheckpoint", &CarController::ResetCaronCheckpoint)
        .add("CarDestroyed", &CarController::CarDestroyed)
        .add("set_restestCar", &CarController::set_restestCar)
        .add("waitforSpwanAgain", &CarController::waitforSpwanAgain)
        .add("waitfordelyOnoff", &CarController::waitfordelyOnoff);
}

}  // namespace sr
