#pragma once
// The UI shine effect: while enabled, a highlight band sweeps across its object's image every
// `duration + interval` seconds (real time). highlight() is where the band is, 0 (entering at
// one side) to 1 (leaving at the other), or -1 between sweeps; the renderer draws the band.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class Shine : public Component {
  public:
    float duration = 0.8f;  // seconds one sweep takes
    float interval = 1.6f;  // seconds between sweeps
    float width = 0.25f;    // of the band, as a part of the image's width
    float angle = 20;       // degrees the band leans
    Color color{1, 1, 1, 0.55f};
    bool ignore_time_scale = true;

    float highlight() const;
    bool sweeping() const { return highlight() >= 0; }

    void on_enable() override;
    void update() override;

  private:
    struct Run {
        double time = 0;
    };
    Fresh<Run> run_;
};

}  // namespace sr
