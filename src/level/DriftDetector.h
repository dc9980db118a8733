#pragma once
// Drift points for the HUD. The rule: while at least `min_grounded_wheels` wheels touch the
// ground, the vehicle moves faster than `min_speed` and slides sideways (the part of its
// velocity along its right axis) faster than `min_sideways_speed`, it earns one drift point
// for every `point_interval` seconds of such sliding (scaled time, counted in fixed steps, so
// a pause earns nothing). Each point goes to UIController::UpdateDriftPoints. The time
// toward the next point is kept while the slide goes on and dropped when it stops.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"

namespace sr {

class UIController;
class VehicleController;

class DriftDetector : public Component {
  public:
    float min_sideways_speed = 3.0f;  // m/s
    float min_speed = 5.0f;           // m/s
    int min_grounded_wheels = 2;
    float point_interval = 0.1f;  // seconds of sliding per point

    // Sliding as the rule above sees it, at this moment.
    bool drifting() const;

    void start() override;
    void fixed_update() override;

  private:
    struct Run {
        Ref<UIController> ui;
        Ref<VehicleController> vehicle;
        float sliding = 0;
    };
    Fresh<Run> run_;
};

}  // namespace sr
