#pragma once
// A light source, headless: the window lights the scene with the enabled ones on active
// objects. Street lights are point lights the game switches by distance.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
  public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 20;       // point and spot
    float spot_angle = 45;  // degrees, spot only

    void on_enable() override;
    void on_disable() override;

  private:
    friend class RenderRegistry;
    Fresh<int> render_slot_;
};

}  // namespace sr
