/*
 * Turns the plane's contacts into level events. The update stores the body's speed each frame, and
 * the trigger and collision handlers compare that stored value with their limits, so a crash is
 * judged by the speed before contact was handled. Completion and failure run as routines started
 * on the level manager, not on the plane.
 */
#include "actors/PlaneCollisions.h"

#include "level/GameManagerScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace sr {

// Searches the scene on each call and throws when there is no manager, so callers use the result
// without a null check.
GameManagerScript& PlaneCollisions::manager() const {
    GameManagerScript* gm = world().find_object_of_type<GameManagerScript>();
    if (!gm) throw ContentFault("no level manager in the scene");
    return *gm;
}

void PlaneCollisions::update() {
    // Without a Rigidbody the speed keeps its old value; the default 0 counts as parked and never
    // as a crash.
    if (Rigidbody* body = get_component<Rigidbody>()) planeVelocity = body->velocity().length();
}

void PlaneCollisions::on_trigger_enter(Collider& other) {
    if (!other.game_object().compare_tag("briefpoint") || briefshow) return;
    if (GameObject* p = MidBriefPanel.get()) p->set_active(true);
    if (GameObject* p = FalseRadarpoint.get()) p->set_active(false);
    if (GameObject* p = RunwayRadarObject.get()) p->set_active(true);
    Time::set_time_scale(0);  // the briefing panel resumes the game
    briefshow = true;
}

void PlaneCollisions::on_trigger_stay(Collider& other) {
    GameObject& o = other.game_object();
    if (o.compare_tag("Runway") && planeVelocity < 2) {
        Image& fill = *parkingSplash;
        // The bar itself is the timer: at 0.15 per second of physics time it fills from empty in
        // about 6.7 s. Rolling faster only pauses it; leaving the runway empties it.
        fill.set_fill_amount(fill.fill_amount() + Time::fixed_delta_time() * 0.15f);
        if (fill.fill_amount() >= 1) {
            o.set_active(false);
            GameManagerScript& gm = manager();
            gm.start_routine(gm.LevelComplete());
            // An empty bar keeps the next step from meeting the full mark again.
            fill.set_fill_amount(0);
        }
    }
    if (o.compare_tag("FalseRunway")) {
        if (GameObject* p = LFailWrong.get()) p->set_active(true);
        GameManagerScript& gm = manager();
        gm.start_routine(gm.LevelFailed());
    }
}

void PlaneCollisions::on_trigger_exit(Collider& other) {
    if (other.game_object().compare_tag("Runway"))
        if (Image* fill = parkingSplash.get()) fill->set_fill_amount(0);
}

void PlaneCollisions::on_collision_enter(const Collision& collision) {
    const GameObject* other = collision.game_object.get();
    const Collider* col = collision.collider.get();
    // The tag may sit on the object hit or on the collider's own object, so both are checked.
    const bool bullet = (other && other->compare_tag("Bullet")) ||
                        (col && col->game_object().compare_tag("Bullet"));
    if (bullet || planeVelocity <= 10) return;
    log_debug(other ? other->name() : std::string("?"), " PlaneHit");
    // The camera that follows the plane stops where it is and watches the wreck.
    if (GameObject* cam = MCamera.get()) {
        if (auto* follow = cam->get_component<AutoFollowCamera>()) follow->set_target(nullptr);
        if (auto* vc = cam->get_component<VirtualCamera>()) vc->follow = nullptr;
    }
    if (GameObject* p = explosionParticle.get()) p->set_active(true);
    if (AudioSource* source = get_component<AudioSource>(); source && explosionSound)
        source->play_one_shot(explosionSound);
    GameManagerScript& gm = manager();
    gm.start_routine(gm.LevelFailed());
}

}  // namespace sr
