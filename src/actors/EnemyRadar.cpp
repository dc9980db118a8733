/*
 * Spawns two markers per tracked object at start, one for its true place and one for the rim, and
 * picks in update which of the two is visible. radarObjects and borderObjects are paired by index,
 * so they must be filled together.
 */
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
    for (std::size_t i = 0; i < radarObjects.size(); ++i) {
        GameObject* marker = radarObjects[i].get();
        GameObject* border = i < borderObjects.size() ? borderObjects[i].get() : nullptr;
        if (!marker || !border) continue;
        const Vec3 p = marker->transform().position();
        if (distance(p, centre) > switchDistance) {
            Transform& help = *helpTransform;
            // helpTransform serves as a compass: after look_at its forward axis gives the
            // direction, measured from its own position.
            help.look_at(p);
            // The rim marker is a child of the tracked object and moves with it, so it is pinned
            // again in each frame it shows.
            border->transform().set_position(centre + help.forward() * switchDistance);
            border->set_layer(radar);
            marker->set_layer(invisible);
        } else {
            border->set_layer(invisible);
            marker->set_layer(radar);
        }
    }
}

}  // namespace sr
