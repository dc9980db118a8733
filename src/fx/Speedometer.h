#pragma once
// The HUD's speed readout: the player vehicle's speed in km/h, written to `readout` each
// frame it changes. The vehicle is the object tagged "Player" (looked for again while none
// is found, so a vehicle switched on later is picked up).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Ref.h"

namespace sr {

class Text;
class VehicleController;

class Speedometer : public Component {
  public:
    Ref<Text> readout;

    // "87 km/h": whole km/h, forwards or backwards.
    static std::string format(float kmh);

    void update() override;

  private:
    struct Run {
        Ref<VehicleController> car;
        int shown = -1;
    };
    Fresh<Run> run_;
};

}  // namespace sr
