#pragma once
// The radar view: every tracked object carries a marker, and one farther from the radar's
// centre (this object) than `switchDistance` shows a second marker pinned to the rim in its
// direction instead. Markers are shown and hidden by moving them between the layers "Radar"
// and "Invisible". Markers of destroyed objects go with them and are skipped.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class EnemyRadar : public Component {
  public:
    std::vector<Ref<GameObject>> trackedObjects;
    std::vector<Ref<GameObject>> radarObjects;
    Ref<GameObject> radarPrefab;
    std::vector<Ref<GameObject>> borderObjects;
    float switchDistance = 100;
    Ref<Transform> helpTransform;

    void createRadarObjects();

    void start() override;
    void update() override;
};

}  // namespace sr
