#include "content/LevelDressing.h"

#include "actors/CamLight.h"
#include "actors/EnemyRadar.h"
#include "actors/PlaneCollisions.h"
#include "actors/transmove.h"
#include "content/ItemTemplates.h"
#include "content/LevelLoader.h"
#include "level/GameManagerScript.h"
#include "level/Give.h"
#include "level/UIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "track/TrackGenerator.h"

namespace sr {

void LevelDressing::on_enable() {
    const LevelData& data = LevelLoader::level(level);
    // The opening clears the revive flag on the first frame; the flights need it later.
    *revive_ = GameManagerScript::reviveBool;
    if (auto* gm = world().find_object_of_type<GameManagerScript>()) {
        gm->Level_clockTime = data.clock.value_or(0);
        gm->allowTimer = data.clock.has_value();
        gm->Total_Enemies = data.enemies;
    }
    if (Light* s = sun.get()) {
        switch (data.sky) {
            case Sky::Day:
                s->intensity = 1.0f;
                s->color = Color::from_rgba8(255, 250, 235);
                break;
            case Sky::Dusk:
                s->intensity = 0.6f;
                s->color = Color::from_rgba8(255, 170, 110);
                break;
            case Sky::Night:
                s->intensity = 0.08f;
                s->color = Color::from_rgba8(90, 110, 180);
                break;
        }
    }
    for (const Ref<GameObject>& l : car_lights)
        if (GameObject* g = l.get()) g->set_active(data.sky == Sky::Night);
}

void LevelDressing::start() {
    const LevelData& data = LevelLoader::level(level);
    auto* gen = get_component<TrackGenerator>();
    if (!gen) throw ContentFault("level root without a TrackGenerator");
    const auto& pieces = gen->generatedTrackObjects;
    World& w = world();
    World::BuildScope scope(w);
    mark_drop_point(pieces);
    std::vector<Ref<GameObject>> tracked;  // shown on the radar
    for (const LevelItem& item : data.items) {
        GameObject* piece = at(pieces, item.piece, "laid pieces").get();
        GameObject* maker = at(makers, static_cast<int>(item.kind), "item makers").get();
        if (!piece || !maker) continue;
        GameObject& g = w.instantiate(*maker, &piece->transform());
        g.transform().set_local_position(item.at);
        // Enemies wait facing the oncoming player; everything else faces down the track.
        g.transform().set_local_rotation(item.kind == ItemKind::Enemy ? Quat::euler(0, 180, 0)
                                                                      : Quat::identity());
        g.set_name(std::string(item_kind_name(item.kind)) + " " +
                   std::to_string(placed_->size() + 1));
        if (item.kind == ItemKind::ExtraTime && item.value > 0)
            if (auto* give = g.get_component<Give>()) {
                give->OnTrg.clear();
                if (auto* gm = w.find_object_of_type<GameManagerScript>())
                    give->OnTrg.add(Ref<Object>(gm->game_object()), "GameManagerScript.UpdateTime",
                                    item.value);
            }
        if (item.kind == ItemKind::Helicopter && !fly_in(g)) {
            w.destroy(g);  // a revive starts at the checkpoint: no flight then
            continue;
        }
        if (item.kind == ItemKind::Plane) lay_airfield(g, *pieces.back());
        g.set_active(true);
        placed_->emplace_back(g);
        if (item.kind == ItemKind::Enemy || item.kind == ItemKind::Attacker)
            tracked.emplace_back(g);
    }
    if (auto* radar = game_object().get_component_in_children<EnemyRadar>()) {
        radar->trackedObjects.insert(radar->trackedObjects.end(), tracked.begin(), tracked.end());
        if (GameObject* car = player_vehicle()) {
            radar->transform().set_parent(&car->transform(), false);
            radar->transform().set_local_position({});
        }
    }
    // The clouds are unlit, so the sky's light is painted on them: dim at night, warm at dusk.
    if (data.sky != Sky::Day) {
        const Color tint = data.sky == Sky::Night ? Color::from_rgba8(52, 58, 78)
                                                  : Color::from_rgba8(236, 170, 140);
        // They hang over the background row's pieces.
        for (Transform* row : gen->transform().children())
            if (row->game_object().name() == "BGs")
                for (Transform* piece : row->children())
                    for (Transform* c : piece->children())
                        if (c->game_object().name() == "Cloud")
                            for (MeshRenderer* m :
                                 c->game_object().get_components_in_children<MeshRenderer>(true))
                                m->material.color = tint;
    }
    // Night levels light the road every other piece; the camera's culler knows the lamps.
    CamLight* culler = w.find_object_of_type<CamLight>();
    if (data.sky == Sky::Night) {
        GameObject* lamp = at(makers, static_cast<int>(ItemKind::StreetLight), "item makers").get();
        for (std::size_t i = 0; lamp && i < pieces.size(); i += 2)
            if (GameObject* piece = pieces[i].get()) {
                GameObject& g = w.instantiate(*lamp, &piece->transform());
                // The lamp's arm reaches over the road from either side.
                const bool right = i % 4 == 0;
                g.transform().set_local_position({right ? 7.5f : -7.5f, 0, 20});
                if (right) g.transform().set_local_rotation(Quat::euler(0, 180, 0));
                g.set_active(true);
                if (culler)
                    for (Light* l : g.get_components_in_children<Light>(true))
                        culler->Lights.emplace_back(*l);
            }
    }
}

GameObject* LevelDressing::player_vehicle() const {
    auto* gm = world().find_object_of_type<GameManagerScript>();
    return gm ? gm->Vehicle.get() : nullptr;
}

// Where a skipped flight puts the vehicle down: its own resting place on the start piece.
void LevelDressing::mark_drop_point(const std::vector<Ref<GameObject>>& pieces) {
    auto* ui = world().find_object_of_type<UIController>();
    GameObject* car = player_vehicle();
    if (!ui || !car || pieces.empty() || !pieces.front()) return;
    GameObject& point = world().create_object("HelicopTarget2", &pieces.front()->transform());
    // A world position, copied: the point hangs on the start piece and stays there when the
    // vehicle is moved away.
    point.transform().set_position(car->transform().position());
    ui->HelicopTarget2 = point;
}

// The vehicle rides in under the helicopter, hanging just above its resting place, and the
// pad lets it go there. False when the flight has no part in this start.
bool LevelDressing::fly_in(GameObject& flight) {
    GameObject* car = player_vehicle();
    Transform& t = flight.transform();
    Transform* heli_t = t.find("Helicopter");
    // These tests come before the first change, so a false result leaves the vehicle and the
    // flight where they were.
    if (*revive_ || !car || !heli_t || !t.parent()) return false;
    const Vec3 rest = car->transform().position();
    const float road = t.parent()->position().y;
    // With the road at y 2, the vehicle resting at 3 and the item at local y 0, the flight rises
    // from 2 to 3 + kHeliDrop + kHeliHang. A helicopter level with the flight's origin then holds
    // the vehicle, kHeliHang lower, at 3 + kHeliDrop.
    t.set_position(t.position() + Vec3{0, rest.y - road + kHeliDrop + kHeliHang, 0});
    // The pad mark rose with its parent; this puts it back 0.03 above the road without changing x
    // and z.
    if (Transform* mark = t.find("HeliPad/PadMark")) {
        const Vec3 p = mark->position();
        mark->set_position({p.x, road + 0.03f, p.z});
    }
    GameObject& heli = heli_t->game_object();
    auto* mover = heli.get_component<transmove>();
    if (mover && !mover->Target.empty() && mover->Target.front())
        heli_t->look_at(mover->Target.front()->transform().position());
    car->transform().set_parent(heli_t, false);
    car->transform().set_local_position({0, -kHeliHang, 0});
    // The helicopter's turn is cancelled, so the vehicle ends with no world rotation. This needs
    // the final heading, hence its place after look_at().
    car->transform().set_local_rotation(heli_t->rotation().inverse());
    // A kinematic body is not moved by gravity or contacts, so the vehicle keeps its place under
    // the helicopter.
    if (auto* body = car->get_component<Rigidbody>()) body->set_kinematic(true);
    if (auto* ui = world().find_object_of_type<UIController>()) ui->helicop = mover;
    return true;
}

// A plane level ends on a runway: the end piece's finish gives way to the runway and its
// overrun, the radar marks the overrun until the briefing, and the player's vehicle is
// fitted as the plane.
void LevelDressing::lay_airfield(GameObject& airfield, GameObject& end_piece) {
    Transform& end = end_piece.transform();
    for (const char* name : {"Finish", "FlagSensor", "Flag"})
        if (Transform* part = end.find(name)) part->game_object().set_active(false);
    Transform* strip = airfield.transform().find("Airstrip");
    Transform* overrun = airfield.transform().find("FalseRunway");
    if (!strip || !overrun) throw ContentFault("airfield without its runways");
    // From here the runways are children of the end piece, so the markers further down are looked
    // up on them, not on the airfield.
    strip->set_parent(&end, false);
    strip->set_local_position({0, 0, 43});  // from just short of the old line to 71 m
    strip->set_local_rotation(Quat::identity());
    overrun->set_parent(&end, false);
    overrun->set_local_position({0, 0, 86});  // on to the end wall
    overrun->set_local_rotation(Quat::identity());

    GameObject* car = player_vehicle();
    Transform* fit = airfield.transform().find("PlaneFit");
    Transform* settings_t = airfield.transform().find("PlaneSettings");
    const PlaneCollisions* settings =
        settings_t ? settings_t->game_object().get_component<PlaneCollisions>() : nullptr;
    // Without a vehicle, fit or settings the runways still stand, but nothing is fitted to the
    // vehicle.
    if (!car || !fit || !settings) return;
    fit->set_parent(&car->transform(), false);
    fit->set_local_position({});
    fit->set_local_rotation(Quat::identity());
    // PlaneSettings serves as a holder of values for the component made here; a field added to
    // PlaneCollisions has to be copied here too if the item sets it.
    auto& plane = car->add_component<PlaneCollisions>();
    plane.explosionParticle = settings->explosionParticle;
    plane.explosionSound = settings->explosionSound;
    plane.parkingSplash = settings->parkingSplash;
    plane.MidBriefPanel = settings->MidBriefPanel;
    plane.LFailWrong = settings->LFailWrong;
    plane.MCamera = settings->MCamera;
    if (Transform* m = overrun->find("FalseMarker")) plane.FalseRadarpoint = m->game_object();
    if (Transform* m = strip->find("RunwayMarker")) plane.RunwayRadarObject = m->game_object();
    if (car->get_component<AudioSource>() == nullptr) car->add_component<AudioSource>();
    if (Image* fill = settings->parkingSplash.get()) {
        fill->set_fill_amount(0);
        if (Transform* bar = fill->transform().parent()) bar->game_object().set_active(true);
    }
}

}  // namespace sr
