#include "level/CarController.h"

#include <algorithm>
#include <cmath>

#include "actors/HealthScript.h"
#include "fx/ImpactFx.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "state/Statics.h"
#include "track/TrackGenerator.h"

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
    if (fallen_off_track()) return;  // set back on the track instead
    resetTime += Time::delta_time();
    log_debug("reset time ", resetTime);
    if (resetTime < 0.01f) return;
    const Vec3 at = transform().position();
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

void CarController::start() {
    fall_->start_place = transform().position();
}

bool CarController::fallen_off_track() const {
    auto on_terrain = [&] {
        for (int i = 0; i < 4; ++i)
            if (WheelCollider* w = wheel(i); w && w->is_grounded())
                if (Collider* ground = w->ground_hit().collider.get();
                    ground && ground->game_object().compare_tag("Terrain"))
                    return true;
        return false;
    };
    const Vec3 at = transform().position();
    bool laid = false, near = false;
    float lowest = 0;
    for (TrackGenerator* gen : world().find_objects_of_type<TrackGenerator>())
        for (const Ref<GameObject>& piece : gen->generatedTrackObjects) {
            const GameObject* p = piece.get();
            if (!p) continue;
            laid = true;
            const Vec3 pos = p->transform().position();
            if (std::abs(pos.z - at.z) > kNearTrack) continue;
            // Not below this near piece: not below the lowest either, and the rest of the
            // pieces can change nothing.
            if (at.y >= pos.y - kFallDepth) return on_terrain();
            lowest = near ? std::min(lowest, pos.y) : pos.y;
            near = true;
        }
    // Without a laid track (the stunt arena) the ground is where a car drives.
    if (!laid) return false;
    if (on_terrain()) return true;
    return near && at.y < lowest - kFallDepth;
}

void CarController::update() {
    VehicleController::update();
    if (!settings.autoReset || restestCar || !game_object().compare_tag("Player") ||
        !fallen_off_track()) {
        fall_->fallen_for = 0;
        return;
    }
    fall_->fallen_for += Time::delta_time();
    if (fall_->fallen_for >= kFallResetDelay) put_back_on_track();
}

void CarController::put_back_on_track() {
    fall_->fallen_for = 0;
    Vec3 at = fall_->start_place;
    if (statics().level.currentCheckpoint) {
        // Set down on its wheels, springs at full length, on the road at the checkpoint.
        float lift = 0;
        if (WheelCollider* w = wheel(0))
            lift = w->radius + w->suspension_distance - w->transform().local_position().y;
        at = statics().level.checkpointpostion + Vec3{0, lift, 0};
    }
    log_debug("fell off the track: back at ", at.x, ", ", at.y, ", ", at.z);
    speed = 0;
    resetTime = 0;
    transform().set_position_and_rotation(at, Quat::identity());
    if (Rigidbody* rb = rigidbody()) {
        rb->set_velocity({});
        rb->set_angular_velocity({});
    }
    start_routine(waitfordelyOnoff());
}

void CarController::on_impact(const Collision& collision) {
    // The impact effects play after this: the bang is as loud as the hit is hard.
    if (ImpactFx* fx = get_component<ImpactFx>())
        if (AudioSource* bang = fx->sound.get())
            bang->set_volume(GameSounds::impact_volume(collision.relative_velocity.length()));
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
