#include "app/Autopilot.h"
#include "state/GameLayers.h"

#include <algorithm>
#include <cmath>

#include "content/TrackPieces.h"
#include "level/UIController.h"
#include "level/countdown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/PointerInjector.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/ClickProbe.h"
#include "track/TrackGenerator.h"
#include "track/TrackSegment.h"

namespace sr {

namespace {
// The HUD's buttons are pressed as a player presses them: a click at the middle, through the
// hit test, so a covered or hidden button stays unpressed.
bool click_button(World& w, const char* name) {
    ClickAim aim = ClickProbe(w).aim(name);
    if (!aim.ok()) return false;
    w.service_or_add<PointerInjector>().click(aim.point);
    return true;
}

constexpr float kRad = 3.14159265f / 180;
}

void Autopilot::set_enabled(bool on) {
    enabled = on;
    if (auto* axes = world().service<DrivingAxes>()) {
        axes->code_driven = on;
        axes->clear();
    }
}

bool Autopilot::look(const VehicleController& car, const TrackGenerator& gen, View& v) const {
    const Vec3 p = car.transform().position();
    const auto& pieces = gen.generatedTrackObjects;
    // The piece under the car: the last one whose start it has passed.
    int current = -1;
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        const GameObject* g = pieces[static_cast<std::size_t>(i)].get();
        if (!g) continue;
        const Transform& t = g->transform();
        if ((p - t.position()).dot(t.forward()) >= -1.0f) current = i;
    }
    if (current < 0) return false;
    const GameObject& piece = *pieces[static_cast<std::size_t>(current)];
    const Transform& t = piece.transform();
    v.forward = t.forward();
    const Vec3 rel = p - t.position();
    v.centre = t.position() + v.forward * rel.dot(v.forward);
    v.last = current == static_cast<int>(pieces.size()) - 1;
    const TrackSegment* seg = piece.get_component<TrackSegment>();
    if (v.last) {
        v.to_finish = kFinishLineZ - rel.dot(v.forward);
        return true;
    }
    if (!seg || !seg->segmentEndPoint) return true;
    const Vec3 exit = seg->segmentEndPoint->position();
    v.to_exit = (exit - p).dot(v.forward);
    const GameObject* next = pieces[static_cast<std::size_t>(current + 1)].get();
    if (next) {
        const Vec3 entry = next->transform().position();
        v.gap = (entry - exit).dot(v.forward);
        v.drop = exit.y - entry.y;
    }
    // A rising exit (ramp up, kicker lip) launches the car upward.
    RaycastHit hit;
    const Vec3 probe = exit - v.forward * 2 + Vec3::up() * 5;
    if (Physics::raycast({.origin = probe,
                          .direction = Vec3::down(),
                          .max_distance = 10,
                          .layer_mask = layer_mask({GameLayers::kDriveableArea}),
                          .hit_triggers = false},
                         hit))
        v.exit_rises = exit.y > hit.point.y + 0.05f;
    return true;
}

bool Autopilot::released(const VehicleController& car) {
    if (&world().active_scene() != scene_) {
        scene_ = &world().active_scene();
        saw_countdown_ = false;
    }
    const Rigidbody* body = car.rigidbody();
    const GameObject* ui_obj = ui_.get();
    const UIController* ui = ui_obj ? ui_obj->get_component<UIController>() : nullptr;
    if (!ui) return body && !body->is_kinematic();  // a scene without the level flow (the arena)
    // The digits are watched from the start: a skipped flight runs the 3-2-1 before the HUD
    // is up, with the vehicle held.
    const GameObject* cd_obj = ui->countdownobj.get();
    const countdown* cd =
        cd_obj && cd_obj->active_in_hierarchy() ? cd_obj->get_component<countdown>() : nullptr;
    bool digit = false;
    if (cd)
        for (const Ref<GameObject>* d : {&cd->three, &cd->two, &cd->one})
            if (const GameObject* g = d->get()) digit |= g->active_in_hierarchy();
    if (digit) saw_countdown_ = true;
    if (!body || body->is_kinematic()) return false;
    if (!ui->InGameUI || !ui->InGameUI->active_in_hierarchy()) return false;
    // The brief's OK shows the HUD during the intro: the car is not yet in its start place.
    if (ui->IsSkipMovement) return false;
    if (!cd) return true;
    return saw_countdown_ && !digit;
}

void Autopilot::refresh() {
    World& w = world();
    if (&w.active_scene() != cached_scene_) {
        cached_scene_ = &w.active_scene();
        player_ = Ref<GameObject>();
        generator_ = Ref<GameObject>();
        ui_ = Ref<GameObject>();
        next_search_ = 0;
        slow_since_ = below_since_ = -1;
        restart_pending_ = false;
    }
    const GameObject* p = player_.get();
    const GameObject* g = generator_.get();
    const TrackGenerator* gen = g ? g->get_component<TrackGenerator>() : nullptr;
    const bool missing =
        !p || !p->active_in_hierarchy() || !gen || gen->generatedTrackObjects.empty() || !ui_.get();
    // A whole-scene search costs more than the rest of the frame: only for what is missing,
    // and a few times a second at most.
    if (!missing || w.time().frame_count < next_search_) return;
    next_search_ = w.time().frame_count + 15;
    if (!p || !p->active_in_hierarchy()) {
        player_ = Ref<GameObject>();
        if (GameObject* found = w.find_with_tag("Player")) player_ = *found;
    }
    if (!gen || gen->generatedTrackObjects.empty())
        for (TrackGenerator* t : w.find_objects_of_type<TrackGenerator>())
            if (!t->generatedTrackObjects.empty()) generator_ = t->game_object();
    if (!ui_.get())
        if (UIController* ui = w.find_object_of_type<UIController>()) ui_ = ui->game_object();
}

bool Autopilot::recover(const VehicleController& car, const View& v, float throttle) {
    World& w = world();
    const double now = w.time().unscaled_time;
    // Under the track: the road it should be on is overhead.
    const Vec3 p = car.transform().position();
    RaycastHit hit;
    const bool under = p.y < v.centre.y - 2 &&
                       Physics::raycast({.origin = p + Vec3::up() * 0.5f,
                                         .direction = Vec3::up(),
                                         .max_distance = 40,
                                         .layer_mask = layer_mask({GameLayers::kDriveableArea}),
                                         .hit_triggers = false},
                                        hit);
    if (!under) {
        below_since_ = -1;
    } else if (below_since_ < 0) {
        below_since_ = now;
    } else if (now - below_since_ >= kBelowSeconds) {
        below_since_ = -1;
        // RESET only lifts the car a metre: from down here only a restart helps.
        if (click_button(world(), "PauseButton")) restart_pending_ = true;
        return true;
    }
    if (throttle <= 0 || std::abs(car.forward_speed()) >= kStuckKmh) {
        slow_since_ = -1;
    } else if (slow_since_ < 0) {
        slow_since_ = now;
    } else if (now - slow_since_ >= kStuckSeconds) {
        slow_since_ = -1;
        if (click_button(world(), "ResetButton")) {
            ++resets_;
            log_info("autopilot: stuck; RESET");
            return true;
        }
    }
    return false;
}

void Autopilot::frame_begin() {
    if (!enabled) return;
    auto* axes = world().service<DrivingAxes>();
    if (!axes) return;
    axes->code_driven = true;
    refresh();
    GameObject* player = player_.get();
    VehicleController* car = player ? player->get_component<VehicleController>() : nullptr;
    const GameObject* gen_obj = generator_.get();
    const TrackGenerator* gen = gen_obj ? gen_obj->get_component<TrackGenerator>() : nullptr;
    if (gen && gen->generatedTrackObjects.empty()) gen = nullptr;
    if (!car || !gen) {
        axes->clear();
        return;
    }
    if (restart_pending_) {  // the pause menu is up (the HUD is not): its restart
        axes->clear();
        if (click_button(world(), "RestartButton")) {
            restart_pending_ = false;
            ++restarts_;
            log_info("autopilot: restarted from under the track");
        }
        return;
    }
    View v;
    if (!released(*car) || !look(*car, *gen, v)) {
        axes->clear();
        return;
    }
    const Transform& body = car->transform();
    const float speed = car->forward_speed();  // km/h
    const bool airborne = !car->rear_left()->is_grounded() && !car->front_right()->is_grounded();

    // Speed: fast enough that the car drops less than the step down over the coming gap
    // (with 0.2 m to spare above the road), never so fast that a kicker throws it away.
    float target = cruise_kmh;
    if (v.gap > 0 && !v.exit_rises) {
        const float allow = std::max(0.15f, v.drop + 0.2f);
        const float needed = v.gap * std::sqrt(4.905f / allow) * 3.6f;
        target = std::max(target, needed * 1.15f);
    }
    target = std::min(target, max_kmh);
    if (v.last) target = v.to_finish > 0 ? 50 : 0;
    target_kmh_ = target;

    // Steering toward the centre line, looking a little ahead.
    const Vec3 right = body.right();
    const float lateral = (body.position() - v.centre).dot(right);
    const Vec3 fwd = body.forward();
    float heading = (std::atan2(fwd.x, fwd.z) - std::atan2(v.forward.x, v.forward.z)) / kRad;
    if (heading > 180) heading -= 360;
    if (heading < -180) heading += 360;  // degrees, positive: pointing right of the road
    float steer = -0.25f * lateral - 0.08f * heading;
    axes->steer = std::clamp(steer, -1.0f, 1.0f);

    const float error = target - speed;
    if (v.last && v.to_finish <= 0) {
        axes->throttle = 0;
        axes->brake = speed > 1 ? 1.0f : 0;
    } else if (error > 0) {
        axes->throttle = std::clamp(error / 10, 0.2f, 1.0f);
        axes->brake = 0;
    } else {
        axes->throttle = 0;
        axes->brake = error < -8 ? std::clamp(-error / 30, 0.0f, 0.6f) : 0;
    }
    axes->handbrake = false;
    if (recover(*car, v, axes->throttle)) return;

    // In the air, hold the nose level with the road (a little down on a long fall).
    if (airborne) {
        const float pitch = std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) / kRad;  // nose up +
        const float want = std::clamp(
            std::atan2(-car->rigidbody()->velocity().y, 40.0f) / kRad * -0.3f, -8.0f, 0.0f);
        // Tilt +1 is nose down, at about 50 degrees a second. Only a nose that has dropped is
        // lifted (full tilt 20 degrees low): a low car that lands nose first touches the road.
        axes->tilt = std::clamp((pitch - want) / 20, -1.0f, 0.0f);
    } else {
        axes->tilt = 0;
    }
}

}  // namespace sr
