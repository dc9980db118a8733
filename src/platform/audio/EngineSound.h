#pragma once
// The engine's hum on a vehicle: a looping source whose pitch follows the vehicle
// controller's speed (on the same object) while the engine runs. Add it beside an
// AudioSource; it sets the source's clip to the generated engine loop when it has none.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Ref.h"

namespace sr {

class AudioSource;
class VehicleController;

class EngineSound : public Component {
  public:
    float volume = 0.5f;

    void start() override;
    void update() override;

  private:
    struct Run {
        Ref<AudioSource> source;
        Ref<VehicleController> vehicle;
        bool sounding = false;
    };
    Fresh<Run> run_;
};

}  // namespace sr
