#pragma once
// The ears of the scene (on the main camera). Sound is heard only while an enabled listener
// exists; the global listener volume scales everything heard.

#include "platform/core/Component.h"

namespace sr {

class AudioListener : public Component {
  public:
    // The current world's global listener volume, 0..1.
    static void set_volume(float volume);
    static float volume();

    void on_enable() override;
    void on_disable() override;
};

}  // namespace sr
