#include "actors/EnemyRadar.h"
#include "actors/Spawn.h"

#include "platform/core/Layers.h"
#include "platform/core/World.h"

namespace sr {

void EnemyRadar::start() {
    createRadarObjects();
}

void EnemyRadar::createRadarObjects() {
    radarObjects.clear();
    borderObjects.clear();
    const GameObject& prefab = *radarPrefab;
    for (const Ref<GameObject>& tracked : trackedObjects) {
        GameObject& t = *tracked;
        // Lying flat, seen from above by the radar camera.
        for (auto* list : {&radarObjects, &borderObjects}) {
            GameObject& marker =
                spawn(world(), prefab, t.transform().position(), Quat::euler(-90, 0, 0));
            marker.transform().set_parent(&t.transform());
            list->push_back(marker);
        }
    }
}

void EnemyRadar::update() {
    const int radar = Layers::name_to_layer("Radar");
    const int invisible = Layers::name_to_layer("Invisible");
    const Vec3 centre = transform().position();
    // The rim marker goes where the help transform would face after looking at the object:
    // that forward is the direction to it, so it is taken straight, and the help transform
    // is turned once, to the last object, as if it had looked at each in turn.
    Transform* help = nullptr;
    Vec3 from, ahead, last_aim;
    bool aimed = false;
    for (std::size_t i = 0; i < radarObjects.size(); ++i) {
        GameObject* marker = radarObjects[i].get();
        GameObject* border = i < borderObjects.size() ? borderObjects[i].get() : nullptr;
        if (!marker || !border) continue;
        const Vec3 p = marker->transform().position();
        if (distance(p, centre) > switchDistance) {
            if (!help) {
                help = &*helpTransform;
                from = help->position();
                ahead = help->forward();
            }
            const Vec3 dir = p - from;
            if (dir.sqr_length() >= 1e-12f) {  // else it keeps facing as it did
                ahead = dir.normalized();
                last_aim = p;
                aimed = true;
            }
            border->transform().set_position(centre + ahead * switchDistance);
            border->set_layer(radar);
            marker->set_layer(invisible);
        } else {
            border->set_layer(invisible);
            marker->set_layer(radar);
        }
    }
    if (aimed) help->look_at(last_aim);
}

}  // namespace sr
