#include "content/LevelDressing.h"

#include "actors/CamLight.h"
#include "actors/EnemyRadar.h"
#include "content/LevelLoader.h"
#include "level/GameManagerScript.h"
#include "level/Give.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "track/TrackGenerator.h"

namespace sr {

void LevelDressing::on_enable() {
    const LevelData& data = LevelLoader::level(level);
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
    for (const LevelItem& item : data.items) {
        GameObject* piece = at(pieces, item.piece, "laid pieces").get();
        GameObject* maker = at(makers, static_cast<int>(item.kind), "item makers").get();
        if (!piece || !maker) continue;
        GameObject& g = w.instantiate(*maker, &piece->transform());
        g.transform().set_local_position(item.at);
        g.transform().set_local_rotation(Quat::identity());
        g.set_name(std::string(item_kind_name(item.kind)) + " " +
                   std::to_string(placed_->size() + 1));
        if (item.kind == ItemKind::ExtraTime && item.value > 0)
            if (auto* give = g.get_component<Give>()) {
                give->OnTrg.clear();
                if (auto* gm = w.find_object_of_type<GameManagerScript>())
                    give->OnTrg.add(Ref<Object>(gm->game_object()), "GameManagerScript.UpdateTime",
                                    item.value);
            }
        g.set_active(true);
        placed_->emplace_back(g);
    }
    if (auto* radar = get_component<EnemyRadar>())
        for (std::size_t i = 0; i < data.items.size() && i < placed_->size(); ++i)
            if (data.items[i].kind == ItemKind::Enemy || data.items[i].kind == ItemKind::Attacker)
                radar->trackedObjects.push_back((*placed_)[i]);
    // Night levels light the road every other piece; the camera's culler knows the lamps.
    CamLight* culler = w.find_object_of_type<CamLight>();
    if (data.sky == Sky::Night) {
        GameObject* lamp = at(makers, static_cast<int>(ItemKind::StreetLight), "item makers").get();
        for (std::size_t i = 0; lamp && i < pieces.size(); i += 2)
            if (GameObject* piece = pieces[i].get()) {
                GameObject& g = w.instantiate(*lamp, &piece->transform());
                g.transform().set_local_position({i % 4 == 0 ? 7.5f : -7.5f, 0, 20});
                g.set_active(true);
                if (culler)
                    for (Light* l : g.get_components_in_children<Light>(true))
                        culler->Lights.emplace_back(*l);
            }
    }
}

}  // namespace sr
